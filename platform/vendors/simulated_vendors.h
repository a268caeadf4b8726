// SimulatedVendors: the one place that knows every simulated vendor of the device, so that a test or a run can put
// the whole device back to a fresh state in one call. A new vendor module adds its Reset here.
//
//   Platform::Vendors::ResetSimulatedVendors();   // a test's clean start: no decisions, no scripts, no calls
#pragma once

namespace Platform::Vendors {

// Waits for every answer still on its way, then resets each vendor. Not while a vendor's answer is being handled.
void ResetSimulatedVendors();

} // namespace Platform::Vendors
