// AdQualityPlatform: the simulated Android-side class "com.ironsource.adqualitysdk.sdk.IronSourceAdQuality", the
// mediation network's ad-quality SDK: a singleton (getInstance) that is initialised with the current activity and the
// network's app key, and that takes the user's consent.
//
//   auto& quality = Platform::Vendors::AdQualityPlatform::getInstance();
//   quality.initialize("currentActivity", "app-key");   // recorded as getInstance(), initialize(currentActivity, app-key)
//   quality.setUserConsent(false);
//
// Every call is recorded on Bridge(), getInstance included; SetFailing makes each throw BridgeCallFailed. Safe from
// any thread.
#pragma once

#include <string>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

class AdQualityPlatform final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "com.ironsource.adqualitysdk.sdk.IronSourceAdQuality";

    // The Java singleton accessor: recorded, and failing like every call.
    static AdQualityPlatform& getInstance();
    // The simulated class itself, for tests and the device's reset: not a Java call.
    static AdQualityPlatform& Simulated();
    void initialize(const std::string& activity, const std::string& appKey);
    void setUserConsent(bool consent);

private:
    AdQualityPlatform() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
