// TryGetRemoteValue: the one place the game reads remote-configuration values. A missing remote-configuration
// service reads as a missing key, so the values set in the scene hold.
//
//   // given: std::string key;
//   std::string variant = "VARIANT_A";
//   Rovanta::TryGetRemoteValue("STEERING_SENSITIVITY_TYPE", variant);   // leaves `variant` alone when absent
//   if (std::string type; Rovanta::TryGetRemoteValue(key, type)) Use(type);
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Rovanta {

// True, and `value` set, when the service is there and holds `key`; false and `value` untouched otherwise.
bool TryGetRemoteValue(std::string_view key, std::string& value);

} // namespace Rovanta
