/*
 * Supplies the rewarded unit's own parts of the shared full-screen ad: construction settings, the
 * ending that publishes the reward decision, and the lookup that turns a placement's queue into an
 * ad, or null when unavailable, without a queue or without a ready element.
 */
#include "crosspromo/rewarded.h"

namespace Mirvalen::CrossPromo {

Rewarded::Rewarded(Parts parts)
    : FullScreenAd({Unit, UnitWord, Platform::Vendors::WebViewClass::Rewarded, &RewardedController::HandleAdEvent},
                   std::move(parts))
{
}

void Rewarded::FinishHide(bool grant)
{
    // Both fields are set before either event, so handlers of HiddenWithResult already read the
    // final decision too.
    isDestroyed = true;
    grantReward = grant;
    hiddenWithResult.Invoke(grant);
    hidden.Invoke();
}

std::shared_ptr<IAd> RewardedController::GetAdForPlacement(const std::string& placement)
{
    if (!IsAvailable()) return nullptr;
    Log::Info("Rewarded placement " + placement);
    AdQueue* queue = Queue(placement);
    if (!queue) {
        Log::InfoFormat("[CP] No waterfall queue for {0}", placement);
        return nullptr;
    }
    Log::InfoFormat("[CP] queue size for {0} is {1}", placement, queue->Count());
    auto ad = MakeAd(*queue, placement);
    if (!ad) Log::InfoFormat("[CP] GetNextReadyQueueElement returned null, placement = {0}", placement);
    return ad;
}

} // namespace Mirvalen::CrossPromo
