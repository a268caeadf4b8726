// MediationIntegration: the simulated mediation plug-in's two developer checks, which testers start from a live
// build: the integration validation (the plug-in checks its adapters and logs what is missing) and the test suite
// (the plug-in opens its own test screen). The simulated device records each start on Bridge() and shows nothing.
//
//   Platform::Vendors::MediationIntegration::Helper().validateIntegration();   // recorded as validateIntegration()
//   Platform::Vendors::MediationIntegration::Helper().launchTestSuite();
//
// SetFailing makes every call throw BridgeCallFailed. Safe from any thread.
#pragma once

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

class MediationIntegration final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "IronSource.IntegrationHelper";

    static MediationIntegration& Helper();
    void validateIntegration() { Call("validateIntegration"); }
    void launchTestSuite() { Call("launchTestSuite"); }

private:
    MediationIntegration() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
