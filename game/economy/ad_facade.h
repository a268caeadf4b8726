// AdFacade: the game's one path to the SDK facade's advertisement requests. By default every call goes to `TWSDK`;
// a test installs a scripted facade that answers the readiness questions and raises the outcome through the SDK's
// own events (close, fail, success, cancel), the same events the SDK's mechanisms raise, so the game's handling of
// each outcome is exercised as a run would exercise it.
//
//   // given: Rovanta::IAdFacade& scripted;
//   Rovanta::AdFacade::Install(&scripted);      // until Install(nullptr)
//   if (Rovanta::AdFacade::Current().IsRewardedReady("VIDEO_FOR_COINS")) Use(1);
//
// Main thread only.
#pragma once

#include <string_view>

namespace Rovanta {

class IAdFacade {
public:
    virtual ~IAdFacade() = default;
    // Whether a request now reaches a mechanism, which then answers with exactly one outcome event.
    virtual bool IsInterstitialReady(std::string_view placement) = 0;
    virtual bool IsRewardedReady(std::string_view placement) = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;
    virtual void ShowRewarded(std::string_view placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

class AdFacade {
public:
    static IAdFacade& Current();
    // nullptr goes back to the SDK facade.
    static void Install(IAdFacade* facade);
};

} // namespace Rovanta
