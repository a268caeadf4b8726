// TWSDK: the game SDK's static facade — start-up, advertisement requests and their outcome events. It lives as the
// component of one scene object "TWSDK" that survives scene loads. The advertisement mechanisms (interstitial,
// rewarded, banner) attach to it as they are built; until one exists, the requests that need it do nothing and the
// readiness questions answer false — no outcome event is raised for a request that did not reach a mechanism.
//
//   // given: void PayReward();
//   Quorvex::Tidewell::TWSDK::StartTWSDK();                         // once, from the game's start-up component
//   auto token = TWSDK::VideoSuccessEvent().Add([] { PayReward(); });
//   if (TWSDK::IsRewardedReady("VIDEO_FOR_COINS", false)) TWSDK::ShowRewarded("VIDEO_FOR_COINS");
//
// Every member is static and main-thread only, except Add and Remove on the events (safe from any thread). Events
// are raised on the main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/event.h"

namespace Quorvex::Tidewell {

class TWSDK final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "TWSDK";

    // Starts the SDK once per run: makes the "TWSDK" object. Does nothing without a running engine, after the
    // facade was destroyed, or when it exists already.
    static void StartTWSDK();
    // The facade; empty once destroyed; starts the SDK when it does not exist yet.
    static TWSDK* Instance();
    static bool InitializationComplete();

    static void ShowInterstitial(std::string_view placement);
    static void ShowRewarded(std::string_view placement);
    static bool IsRewardedReady(std::string_view placement, bool withCP);
    static bool IsInterstitialReady(std::string_view placement);
    static void ShowBanner();
    static void HideBanner();

    // After an interstitial closed / failed.
    static Platform::Event<>& InterstitialCloseEvent();
    static Platform::Event<>& InterstitialFailEvent();
    // Exactly one follows each rewarded video that reached a mechanism: earned, closed without reward, failed.
    static Platform::Event<>& VideoSuccessEvent();
    static Platform::Event<>& VideoCancelEvent();
    static Platform::Event<>& VideoFailEvent();

    // Forgets the facade and every subscription, for a test's fresh start.
    static void Reset();

protected:
    void OnDestroy() override;

private:
    static bool HasInstance();

};

} // namespace Quorvex::Tidewell
