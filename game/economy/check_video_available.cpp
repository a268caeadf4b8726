/*
 * Start hangs one shared callback on the banners' interval event and on five SDK outcome events.
 * Each of them leads to Check, which asks the ad facade afresh instead of remembering an earlier
 * answer.
 */
#include "game/economy/check_video_available.h"

#include "game/economy/ad_facade.h"
#include "game/economy/banners.h"
#include "sdk/twsdk.h"

namespace Rovanta {

using Quorvex::Tidewell::TWSDK;

void CheckVideoAvailable::Start()
{
    // The callbacks hold a Ref, which reads as missing once the component is destroyed.
    Platform::Ref<CheckVideoAvailable> self(this);
    auto check = [self] {
        if (self) self->Check();
    };
    if (auto ads = Banners::instance) run->checks.emplace_back(ads->IntervalDone, check);
    for (auto* event : {&TWSDK::InterstitialCloseEvent(), &TWSDK::InterstitialFailEvent(), &TWSDK::VideoFailEvent(),
                        &TWSDK::VideoSuccessEvent(), &TWSDK::VideoCancelEvent()})
        run->checks.emplace_back(*event, check);
}

void CheckVideoAvailable::Check()
{
    if (blocker) blocker->SetActive(!AdFacade::Current().IsRewardedReady(PlacementName(placement)));
}

} // namespace Rovanta
