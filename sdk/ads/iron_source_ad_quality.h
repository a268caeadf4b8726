// IronSourceAdQuality: starts the mediation network's ad-quality SDK (Android-side singleton) with the network's app
// key and forwards the user's consent to it. The mediation adapter calls Start during its own start and
// SetUserConsent on every consent change.
//
//   Quorvex::Tidewell::IronSourceAdQuality::Start("app-key");   // the local SDK parameter "IronSource_id"
//   Quorvex::Tidewell::IronSourceAdQuality::SetUserConsent(true);
//
// Failures of the Android calls propagate to the caller as Platform::Vendors::BridgeCallFailed. Main thread.
#pragma once

#include <string>

namespace Quorvex::Tidewell {

class IronSourceAdQuality {
public:
    static constexpr const char* AndroidClassName = "com.ironsource.adqualitysdk.sdk.IronSourceAdQuality";

    static void Start(const std::string& ironSourceAppKey);
    static void SetUserConsent(bool consent);
};

} // namespace Quorvex::Tidewell
