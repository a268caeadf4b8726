// Rewarded and RewardedController: the cross-promotion rewarded ad, a full-screen web page whose end tells whether
// the player earned the reward, and its unit's controller.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service; void GiveReward();
//   if (auto ad = service->GetAd<Mirvalen::CrossPromo::Rewarded>()) {
//       auto hidden = Platform::ScopedSubscription(ad->Hidden(), [ad] { if (ad->GrantReward()) GiveReward(); });
//       ad->Show();
//   }
//
// As the interstitial, with one difference: the component's "hidden" (or "OnAdHidden") carries the reward decision
// ("true": earned; anything else, or nothing: not). One frame after it the ad is destroyed, GrantReward is set, and
// HiddenWithResult(decision) then Hidden are raised — GrantReward is final before Hidden. Hide() from a caller ends
// without reward. Its controller's GetAdForPlacement logs the placement's queue on its way. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "crosspromo/full_screen_ad.h"

namespace Mirvalen::CrossPromo {

class Rewarded final : public FullScreenAd, public IRewardedAd {
public:
    static constexpr AdUnit Unit = AdUnit::Rewarded;
    static constexpr const char* UnitWord = "rewarded";
    static constexpr const char* EventTitle = "Rewarded";
    static constexpr std::string_view HiddenAlias = "OnAdHidden";

    explicit Rewarded(Parts parts);

    // Raised with the reward decision, just before Hidden.
    Platform::Event<bool>& HiddenWithResult() { return hiddenWithResult; }
    // Whether the finished ad earned its reward; false until it has been hidden.
    bool GrantReward() const override { return grantReward; }

    void Hide() override { HideWithResult(false); }
    void HideWithResult(bool grant) { StartDeferredHide(grant); }
    void OnDeviceHidden(bool grant) override { HideWithResult(grant); }

private:
    void FinishHide(bool grant) override;

    bool grantReward = false;
    Platform::Event<bool> hiddenWithResult;
};

class RewardedController final : public FullScreenAdController<Rewarded> {
public:
    using FullScreenAdController::FullScreenAdController;

    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    void OnAdHidden(const std::string& adId, bool grant) { HideActiveAd(adId, grant); }
};

} // namespace Mirvalen::CrossPromo
