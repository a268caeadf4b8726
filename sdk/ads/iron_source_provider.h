// IronSourceProvider: the mediation adapter — the IAdsProvider over the ad-mediation network, a component of the SDK
// facade's child object "IronSourceProvider". It starts the network with the consent flags, the user's segments and
// the test switches, keeps one interstitial loaded (a failed load retries after 2^(n/2) s of real time), decides a
// rewarded video's reward or cancel 1 s of real time after it closed, runs the bottom banner, and hands the revenue of
// every impression to the impression tracker (its child "AdImpressionTracker"), the analytics service and the
// attribution SDK.
//
//   // given: Platform::GameObject& sdkObject;
//   auto& ads = Platform::GameObject::Create("IronSourceProvider", &sdkObject.GetTransform())
//                   .AddComponent<Quorvex::Tidewell::IronSourceProvider>();
//   ads.SetConsent(true);
//   ads.Initialize(/*autoInterstitialCaching=*/true);   // the network reports its start later
//   ads.ShowAdWithLocation("LEVEL_END");
//
// Every consent change of the consent service after Initialize is applied again (the network, the ad-quality SDK and
// the other ad networks), a withdrawal included. The network's callbacks arrive on its thread and are handled on the
// main thread. Stored settings written: "twsdk_showed_video", "twsdk_canceled_video". Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/ads/ad_impression_tracker.h"
#include "sdk/ads/ads_provider.h"

namespace Quorvex::Tidewell {

class IronSourceProvider final : public Platform::Component, public IAdsProvider {
public:
    static constexpr const char* ObjectName = "IronSourceProvider";
    static constexpr const char* UsercentricsTemplateId = "9dchbL797";
    static constexpr const char* CustomSegmentNamePrefix = "ironsource_custom_segment_name_";
    static constexpr const char* CustomSegmentValuePrefix = "ironsource_custom_segment_value_";
    static constexpr float ResetAdsCacheTime = 5.0f;
    static constexpr const char* AdMediationName = "IronSource";
    static constexpr const char* ShowedVideoKey = "twsdk_showed_video";
    static constexpr const char* CanceledVideoKey = "twsdk_canceled_video";
    static constexpr const char* ConsentWarning = "Advertising identifier consent not granted!";

    Platform::Event<>& AdFailEvent() override { return run->adFail; }
    Platform::Event<>& EndOfAdEvent() override { return run->endOfAd; }
    Platform::Event<>& InterstitialCachedSuccessfulEvent() override { return run->interstitialCachedSuccessful; }
    Platform::Event<>& InterstitialCachedFailEvent() override { return run->interstitialCachedFail; }
    Platform::Event<const std::string&>& InterstitialDisplayEvent() override { return run->interstitialDisplay; }
    Platform::Event<>& InterstitialClickedEvent() override { return run->interstitialClicked; }
    Platform::Event<>& GetInterstitialRequestEvent() override { return run->getInterstitialRequest; }
    Platform::Event<>& VideoCachedSuccessfulEvent() override { return run->videoCachedSuccessful; }
    Platform::Event<>& VideoCachedFailEvent() override { return run->videoCachedFail; }
    Platform::Event<const std::string&>& VideoDisplayEvent() override { return run->videoDisplay; }
    Platform::Event<>& VideoSuccessEvent() override { return run->videoSuccess; }
    Platform::Event<const std::string&>& VideoFailEvent() override { return run->videoFail; }
    Platform::Event<>& VideoCanceledEvent() override { return run->videoCanceled; }
    Platform::Event<>& VideoClickEvent() override { return run->videoClick; }
    Platform::Event<>& GetVideoRequestEvent() override { return run->getVideoRequest; }
    Platform::Event<>& BannerShowEvent() override { return run->bannerShow; }
    Platform::Event<>& BannerHideEvent() override { return run->bannerHide; }
    Platform::Event<>& BannerIsNotShownEvent() override { return run->bannerIsNotShown; }
    Platform::Event<const std::string&>& ClickOnBannerEvent() override { return run->clickOnBanner; }

    void Initialize(bool autoInterstitialCaching) override;
    void SetConsent(bool hasConsent) override { consent = hasConsent; }
    void StartCachingInterstitial() override;
    bool IsInterstitialReady(const std::string& placement) override;
    void ShowAdWithLocation(const std::string& placement) override;
    bool IsVideoAvailable(const std::string& placement) override;
    bool IsVideoShowed() override { return isVideoShowed; }
    void ShowVideo(const std::string& placement) override;
    void ShowBanner() override;
    void HideBanner() override;

    bool IsAdShowed() const { return isAdShow; }
    bool IronSourceInitialized() const { return ironSourceInitialized; }
    bool HasConsent() const { return consent; }
    Platform::Ref<AdImpressionTracker> ImpressionTracker() const { return impressionTracker; }

    // The network's callbacks, on the main thread.
    void CompleteIronSourceInitialization();
    void ImpressionDataReadyEvent(const Platform::Vendors::MediationImpression& impression);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const std::string& error);
    void InterstitialAdOpenedEvent();
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdClickedEvent();
    void InterstitialAdShowFailedEvent(const std::string& error);
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdRewardedEvent(const std::string& rewardName);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdShowFailedEvent(const std::string& error);
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const std::string& error);
    void BannerAdClickedEvent();

protected:
    void OnApplicationPause(bool paused) override;

private:
    class Listener;

    void SetSegment();
    void SetCustomSegment(int number, std::vector<std::pair<std::string, std::string>>& customs);
    void ChangeConsent(bool hasConsent);
    void OnConsentChanged();
    void CheckConsent();
    void LoadInterstitial();
    void LoadBanner();
    void HideBannerAd();
    void TrackImpression(const Platform::Vendors::MediationImpression& impression);
    Platform::Routine RetryInterstitial(float seconds);
    Platform::Routine DecideReward();
    Platform::Routine AtEndOfFrame(void (IronSourceProvider::*step)());
    Platform::Routine RetryBanner();
    void RaiseVideoFail();
    void RaiseBannerHide();

    bool wasRewarded = false;
    bool isVideoShowed = false;
    bool isBannerVisible = false;
    bool isBannerCached = false;
    bool bannerShowed = false;
    bool isBannerCaching = false;
    bool interstitialCaching = false;
    bool consent = false;
    bool isAdShow = false;
    bool whileCachingInterstitial = false;
    float lastInterstitialCacheTime = 0.0f;
    float lastBannerCacheTime = 0.0f;
    std::string lastInterstitialPlacement;
    std::string lastRewardedPlacement;
    Platform::Ref<AdImpressionTracker> impressionTracker;
    float retryInterstitialAttempt = 0.0f;
    bool ironSourceInitialized = false;

    struct Running {
        Platform::Event<> adFail, endOfAd, interstitialCachedSuccessful, interstitialCachedFail;
        Platform::Event<const std::string&> interstitialDisplay;
        Platform::Event<> interstitialClicked, getInterstitialRequest, videoCachedSuccessful, videoCachedFail;
        Platform::Event<const std::string&> videoDisplay;
        Platform::Event<> videoSuccess;
        Platform::Event<const std::string&> videoFail;
        Platform::Event<> videoCanceled, videoClick, getVideoRequest, bannerShow, bannerHide, bannerIsNotShown;
        Platform::Event<const std::string&> clickOnBanner;
        std::shared_ptr<Listener> listener;
        Platform::ScopedSubscription consentChanged;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
