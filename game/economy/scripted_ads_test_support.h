// ScriptedAds: a device whose SDK answers advertisement requests as a test scripts them, installed in place of the
// SDK facade (AdFacade::Install). Ready or not; on a show it records the placement and pauses the game as a
// mechanism does, and with `refuseAtEndOfFrame` it raises the failure at the end of the frame as a mechanism that
// cannot show does. The other outcomes are raised by the test through the SDK facade's own events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/economy/ad_facade.h"
#include "game/economy/banners.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "sdk/twsdk.h"

namespace Rovanta::Testing {

class ScriptedAds final : public IAdFacade {
public:
    bool ready = true;
    bool refuseAtEndOfFrame = false;
    // Runs the end-of-frame refusal.
    Platform::Ref<Banners> routineOwner;
    std::vector<std::string> shown;
    int bannersShown = 0;
    int bannersHidden = 0;

    bool IsInterstitialReady(std::string_view) override { return ready; }
    bool IsRewardedReady(std::string_view) override { return ready; }
    void ShowInterstitial(std::string_view placement) override
    {
        Show(placement, Quorvex::Tidewell::TWSDK::InterstitialFailEvent());
    }
    void ShowRewarded(std::string_view placement) override
    {
        Show(placement, Quorvex::Tidewell::TWSDK::VideoFailEvent());
    }
    void ShowBanner() override { ++bannersShown; }
    void HideBanner() override { ++bannersHidden; }

private:
    static Platform::Routine RaiseAtEndOfFrame(Platform::Event<>* event)
    {
        co_await Platform::WaitForEndOfFrame{};
        (*event)();
    }
    void Show(std::string_view placement, Platform::Event<>& fail)
    {
        shown.emplace_back(placement);
        Platform::Time::SetTimeScale(0.0f);
        if (refuseAtEndOfFrame) routineOwner->StartRoutine(RaiseAtEndOfFrame(&fail));
    }
};

} // namespace Rovanta::Testing
