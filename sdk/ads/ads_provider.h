// IAdsProvider: the one door of the game SDK to the ad-mediation network. The SDK facade creates the adapter once and
// hands it to the interstitial, rewarded and banner mechanisms, which load, ask and show through it and hear the
// outcomes on its events.
//
//   // given: Quorvex::Tidewell::IAdsProvider& ads; void Reward();
//   ads.SetConsent(true);
//   ads.Initialize(/*autoInterstitialCaching=*/true);
//   auto reward = ads.VideoSuccessEvent().Add([] { Reward(); });
//   if (ads.IsVideoAvailable("VIDEO_FOR_COINS")) ads.ShowVideo("VIDEO_FOR_COINS");
//
// Before the network has finished its start every question answers no and every show does nothing. Events are raised
// on the main thread; adding and removing handlers is safe from any thread. Main thread.
#pragma once

#include <string>

#include "platform/event.h"

namespace Quorvex::Tidewell {

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

    virtual Platform::Event<>& AdFailEvent() = 0;
    virtual Platform::Event<>& EndOfAdEvent() = 0;
    virtual Platform::Event<>& InterstitialCachedSuccessfulEvent() = 0;
    virtual Platform::Event<>& InterstitialCachedFailEvent() = 0;
    // The placement of the show.
    virtual Platform::Event<const std::string&>& InterstitialDisplayEvent() = 0;
    virtual Platform::Event<>& InterstitialClickedEvent() = 0;
    virtual Platform::Event<>& GetInterstitialRequestEvent() = 0;
    virtual Platform::Event<>& VideoCachedSuccessfulEvent() = 0;
    virtual Platform::Event<>& VideoCachedFailEvent() = 0;
    virtual Platform::Event<const std::string&>& VideoDisplayEvent() = 0;
    virtual Platform::Event<>& VideoSuccessEvent() = 0;
    virtual Platform::Event<const std::string&>& VideoFailEvent() = 0;
    virtual Platform::Event<>& VideoCanceledEvent() = 0;
    virtual Platform::Event<>& VideoClickEvent() = 0;
    virtual Platform::Event<>& GetVideoRequestEvent() = 0;
    virtual Platform::Event<>& BannerShowEvent() = 0;
    virtual Platform::Event<>& BannerHideEvent() = 0;
    virtual Platform::Event<>& BannerIsNotShownEvent() = 0;
    // The mediation network's name.
    virtual Platform::Event<const std::string&>& ClickOnBannerEvent() = 0;

    // Starts the network, once, after SetConsent.
    virtual void Initialize(bool autoInterstitialCaching) = 0;
    // Only kept until Initialize applies it.
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void StartCachingInterstitial() = 0;
    // Not capped and loaded; when none is loaded a load starts.
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowAdWithLocation(const std::string& placement) = 0;
    virtual bool IsVideoAvailable(const std::string& placement) = 0;
    // A rewarded video is on screen.
    virtual bool IsVideoShowed() = 0;
    virtual void ShowVideo(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

} // namespace Quorvex::Tidewell
