// Interstitial and InterstitialController: the cross-promotion interstitial, a full-screen web page that the
// device's web-view component shows until the player closes it, and its unit's controller.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service; void ResumeGame();
//   if (auto ad = service->GetAd(Mirvalen::CrossPromo::AdUnit::Interstitial)) {
//       auto hidden = Platform::ScopedSubscription(ad->Hidden(), [] { ResumeGame(); });
//       ad->Show();   // later Shown (the impression reported once) or ShowFailed; Hidden after the player closed it
//   }
//
// Events of the component reach the running controller through InterstitialController::HandleAdEvent, on the main
// thread: "shown" (data "true": displayed), "click" and "hidden"; others are logged as unrecognized, and events for
// an ad no longer in the table as no longer available. "hidden" takes the ad out of the table; one frame later it
// raises Hidden and the ad is destroyed. Hide() from a caller does the same. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "crosspromo/full_screen_ad.h"

namespace Mirvalen::CrossPromo {

class Interstitial final : public FullScreenAd {
public:
    static constexpr AdUnit Unit = AdUnit::Interstitial;
    static constexpr const char* UnitWord = "interstitial";
    static constexpr const char* EventTitle = "Interstitial";
    static constexpr std::string_view HiddenAlias = "";

    explicit Interstitial(Parts parts);

    void Hide() override { StartDeferredHide(false); }
    void OnDeviceHidden(bool) override { Hide(); }

private:
    void FinishHide(bool grantReward) override;
};

class InterstitialController final : public FullScreenAdController<Interstitial> {
public:
    using FullScreenAdController::FullScreenAdController;

    void OnAdHidden(const std::string& adId) { HideActiveAd(adId, false); }
};

} // namespace Mirvalen::CrossPromo
