// TWSDK: the game SDK's static facade — start-up, configuration values, advertisement requests and their outcome
// events. It lives as the component of one scene object "TWSDK" that survives scene loads, with the children
// "WhitelistMechanism", "DeviceRegionMechanism", "AnalyticsTracker" and, once the attribution template's consent is
// decided, "AppsFlyerProvider". The advertisement start waits for the framework, for that adapter, optionally for
// remote configuration ("initialize_after_remote_config"), on the first run for a deep-link wait and for conversion
// data ("wait_for_deeplink"); it then raises InitializationStartEvent, once.
//
//   // given: void PayReward();
//   Quorvex::Tidewell::TWSDK::StartTWSDK();                         // once, from the game's start-up component
//   auto token = TWSDK::VideoSuccessEvent().Add([] { PayReward(); });
//   if (TWSDK::IsRewardedReady("VIDEO_FOR_COINS", false)) TWSDK::ShowRewarded("VIDEO_FOR_COINS");
//   std::string interval = TWSDK::GetParameter("INTERSTITIAL_AD_TIME_INTERVAL");  // remote, else local value
//
// The children "InterstitialMechanism" and "RewardedMechanism" decide every show between mediation and
// cross-promotion and report its outcome, which the facade raises to the game together with its analytics calls;
// their outcomes reach the facade's events from the SDK's start on, the adapter's once the advertisement start has
// made it. A show that reaches a mechanism ends in exactly one outcome, at the earliest at the end of the frame. A
// refused ShowInterstitial or ShowRewarded (no-ads for interstitials, a destroyed facade, no mechanism) raises its
// fail event at the end of the frame too, never inside the call, so a caller waiting for an outcome always gets one. The local configuration is the property list "Android/AndroidConfiguration"; a missing
// "appId" or "AppsFlyer_devKey" is logged as an error and the attribution adapter (and so the advertisement start)
// does not come. Every member is static and main-thread only, except Add and Remove on the events (safe from any
// thread). Events are raised on the main thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/consent_service_interface.h"
#include "core/services/cross_promo_service_interface.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/resources/property_list.h"
#include "sdk/tracking/apps_flyer_provider.h"

namespace Quorvex::Tidewell {

class AnalyticsTracker;
class BannerMechanism;
class DeviceRegionMechanism;
class IAdsProvider;
class InterstitialMechanism;
class IronSourceProvider;
class RewardedMechanism;
class WhitelistMechanism;

class TWSDK final : public Platform::Component {
public:
    static constexpr const char* ObjectName = "TWSDK";
    static constexpr const char* UndefinedConsentMessage = "Consent is undefined! Configure the Consent Config Node.";
    static constexpr const char* LocalConfigurationResource = "Android/AndroidConfiguration";
    static constexpr const char* FirstSessionKey = "TWSDK_FIRST_SESSION";
    static constexpr const char* NoAdsKey = "TWSDK_NO_ADS";
    static constexpr float DefaultDeepLinkWaitSeconds = 6.0f;
    using ConversionDictionary = AppsFlyerProvider::ConversionDictionary;

    // Starts the SDK once per run. Does nothing without a running engine, after the facade was destroyed, or when
    // it exists already.
    static void StartTWSDK();
    // The facade; empty once destroyed; starts the SDK when it does not exist yet.
    static TWSDK* Instance();
    // Whether the advertisement start has begun.
    static bool InitializationComplete();

    static void ShowInterstitial(std::string_view placement);
    static void ShowRewarded(std::string_view placement);
    static bool IsRewardedReady(std::string_view placement, bool withCP);
    static bool IsInterstitialReady(std::string_view placement);
    static bool IsRewardedShowed();
    // Asks the banner mechanism for the game's banner / takes it away at the game's wish; nothing under no-ads.
    static void ShowBanner();
    static void HideBanner();
    static void StartCachingInterstitial();
    // Switches interstitials and banners off (a banner on screen is hidden); `pernament` also for later runs.
    static void DisableAds(bool pernament);

    // The remote value when it is not empty, else the local one.
    static std::string GetParameter(std::string_view key);
    // The value of the loaded remote configuration; empty before it loaded and for a missing key.
    static std::string GetRemoteParameter(std::string_view key);
    // The local configuration's value; empty when destroyed or absent. A first call starts the SDK.
    static std::string GetLocalParameter(std::string_view key);
    static std::string GetAppId();

    // Kept, and handed to the attribution adapter once it exists.
    static void SetCustomUserId(const std::string& customUserId);
    static std::string GetDeviceRegion();
    static bool HasConversionData();
    static ConversionDictionary ConversionData();

    // Ask for every consent / open the consent management; the outcome is not used, a failure is logged.
    static void ShowConsent();
    static void OpenConsentManagement();
    // In review mode (once, unless "TWSDK_SHOW_IDFA_POPUP" is "FALSE") asks for the identifier consent.
    static void SetReviewMode(bool reviewMode);
    static void TrackNoRewardedVideo(const std::string& placement);
    // Shows the cross-promotion more-games page, when the service has one; the banner steps aside while it is on
    // screen and comes back after.
    static void ShowMoreGames();
    // Opens the device's Wi-Fi settings.
    static void ShowWifiSettings();
    // The testers' frames-per-second counter on its own object "fpsCounter" at (x, y), fractions of the screen from
    // the top left; nothing when one is shown already. Hiding destroys it. (The testers' panel itself, TesterGUI,
    // joins as the child "TesterGUI" when a remote answer after the framework's start has "TESTER_GUI_ON" = "TRUE".)
    static void ShowFPSCounter(float x, float y);
    static void HideFPSCounter();

    // Outcomes of advertisements, raised by the mechanisms on the main thread, never inside the call that asked.
    static Platform::Event<>& VideoSuccessEvent();
    static Platform::Event<>& VideoFailEvent();
    static Platform::Event<>& VideoCancelEvent();
    static Platform::Event<>& VideoDisplayEvent();
    static Platform::Event<>& VideoClickEvent();
    static Platform::Event<>& InterstitialCloseEvent();
    static Platform::Event<>& InterstitialDisplayEvent();
    static Platform::Event<>& InterstitialClickEvent();
    static Platform::Event<>& InterstitialFailEvent();
    // Once, when the advertisement start begins.
    static Platform::Event<>& InitializationStartEvent();
    // The attribution adapter's conversion data, when it holds some.
    static Platform::Event<const ConversionDictionary&>& ReceivedConversionData();
    static Platform::Event<>& BannerDisplayEvent();
    // The application resumed after a pause.
    static Platform::Event<>& BackFromBackgroundEvent();
    // The social network's SDK has started (or had, at the framework's start).
    static Platform::Event<>& FbInitComplete();
    // Declared for game-service sign-in; never raised on this platform.
    static Platform::Event<>& LoginInGCSuccessfullEvent();
    static Platform::Event<>& LoginInGCFailEvent();
    static Platform::Event<>& LoggedOutGC();

    bool IsFirstSession() const { return run->isFirstSession; }
    bool NoAds() const { return run->noAds; }
    Platform::Ref<AnalyticsTracker> Tracker() const { return run->analyticsTracker; }
    Platform::Ref<AppsFlyerProvider> AppsFlyer() const { return run->appsFlyer; }
    // The last more-games page asked for; empty until one was found.
    const std::shared_ptr<Mirvalen::CrossPromo::IAd>& CurrentlyDisplayedMoreGames() const
    {
        return run->currentlyDisplayedMoreGames;
    }
    // The mediation adapter, once the advertisement start has made it; null before and after the facade.
    static IAdsProvider* AdsProvider();

    // Forgets the facade and every subscription, for a test's fresh start.
    static void Reset();

protected:
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static bool HasInstance();
    // The mechanism while the facade and it exist; null otherwise.
    static InterstitialMechanism* LiveInterstitialMechanism();
    static RewardedMechanism* LiveRewardedMechanism();
    static void CheckIfConsentDefined();
    static void RefuseAtEndOfFrame(Platform::Event<>& fail);
    void LoadConfiguration();
    void OnCoreInitialization();
    void OnConsentChanged(Mirvalen::Consent::ConsentType consentType);
    void CheckAndInitProviders();
    void InitAppsFlyer();
    void InitBannerMechanism();
    static BannerMechanism* Banners();
    void StartAdsWait();
    void InitAds();
    void CreateMechanisms();
    void SetAdEvents();
    void SetCrashKeys();
    void OnFbInitComplete();
    void InitTesterGUI();
    friend Platform::Routine WaitBeforeInitAdsProvider(Platform::Ref<TWSDK> sdk);

    struct Running {
        bool isPaused;
        Platform::PropertyList::Dictionary configuration;
        Platform::Ref<AnalyticsTracker> analyticsTracker;
        Platform::Ref<AppsFlyerProvider> appsFlyer;
        Platform::Ref<IronSourceProvider> adsProvider;
        Platform::Ref<InterstitialMechanism> interstitialMechanism;
        Platform::Ref<RewardedMechanism> rewardedMechanism;
        std::vector<Platform::ScopedSubscription> adEvents;
        Platform::Ref<WhitelistMechanism> whitelistMechanism;
        Platform::Ref<DeviceRegionMechanism> deviceRegionMechanism;
        bool isFirstSession;
        bool noAds;
        std::string customUserId;
        bool adsInitialized;
        bool reviewPopupShowed;
        std::vector<Platform::ScopedSubscription> coreSubscriptions;
        std::vector<Platform::ScopedSubscription> consentChanged;
        Platform::ScopedSubscription remoteInitialized;
        std::vector<Platform::ScopedSubscription> remoteWait;
        Platform::ScopedSubscription conversionWait;
        Platform::ScopedSubscription conversionForward;
        Platform::ScopedSubscription fbInitialized;
        std::vector<Platform::ScopedSubscription> testerGuiWait;
        Platform::Ref<Platform::GameObject> fpsCounter;
        std::shared_ptr<Mirvalen::CrossPromo::IAd> currentlyDisplayedMoreGames;
        std::vector<Platform::ScopedSubscription> moreGames;
        Platform::ScopedSubscription bannerShown;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Quorvex::Tidewell
