// AnalyticsTracker: turns the SDK's advertising moments into analytics events — an ad shown ("ad", and "ad_video" for
// a rewarded one), an ad filled ("ad_fill"), an ad that failed while the device is online ("ad_fail"), and, once per
// installation, that the device is not a tablet ("no_tablet"). A component of the SDK object's child
// "AnalyticsTracker"; the SDK facade is its only caller.
//
//   // given: Platform::GameObject& sdkChild;
//   auto& tracker = sdkChild.AddComponent<Quorvex::Tidewell::AnalyticsTracker>();
//   tracker.TrackDisplay(Quorvex::Tidewell::AdType::rewarded, "VIDEO_FOR_COINS");   // "ad", then "ad_video"
//   tracker.TrackAdFail(Quorvex::Tidewell::AdType::interstitial, "LEVEL_END");      // "ad_fail" if the probe answers
//
// Banners never produce an event. Every event goes to the analytics service (IFirebaseService); without one the
// event is skipped. A failure report waits until the end of the frame, then asks the connectivity probe — one GET to
// ProbeAddress() and nowhere else (redirects are not followed) — and sends "ad_fail" only when it answered; otherwise
// it logs the warning "No internet connection". Several reports may run at once, each with its own request; they
// stop with the component. The device counts as a tablet from a screen diagonal of 7.0 inches up; a display that
// cannot be measured counts as a phone. Main thread.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "sdk/ad_type.h"

namespace Quorvex::Tidewell {

class AnalyticsTracker final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "AnalyticsTracker";
    // The maker's own page: a failure report tells no third party about the device.
    static constexpr const char* DefaultProbeAddress = "https://www.quorvex.net/";

    void TrackDisplay(AdType adType, const std::string& placement);
    void TrackFill(AdType adType);
    // Starts a failure report for any kind but banner.
    void TrackAdFail(AdType adType, const std::string& placement);
    // The failure report itself, for starting on this component.
    Platform::Routine TrackAdFailSteplet(AdType adType, std::string placement);
    // "no_tablet" once per installation, unless the device is a tablet.
    void TrackNoTablet();

    // The connectivity probe's address, a setting of the SDK.
    static const std::string& ProbeAddress();
    static void SetProbeAddress(std::string address);

    // Whether the default display's diagonal is at least 7 inches; false when it cannot be measured.
    static bool IsTablet();
};

} // namespace Quorvex::Tidewell
