/*
 * Adapts the mediation network's agent to the provider events that the mechanisms listen to.
 * Initialize pushes segment, consent and switches to the agent and starts it last; the completion
 * callback then opens the gate that loads and shows test. Network callbacks arrive through
 * Listener, are moved to the main thread and end in the handlers here, which update the flags for
 * interstitial, rewarded video and banner before or while raising events. Those flags decide
 * whether a later call shows, loads or waits, and delayed routines handle retries, late rewards
 * and events that must not fire inside the caller.
 */
#include "sdk/ads/iron_source_provider.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/logging/log.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/consent_service_interface.h"
#include "core/services/core.h"
#include "core/services/firebase_service_interface.h"
#include "core/utility/thread_utility.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "sdk/ads/internal/invariant_text.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/device_memory.h"
#include "sdk/ads/iron_source_ad_quality.h"
#include "sdk/consent/sdk_consent_handler.h"
#include "sdk/twsdk.h"

namespace Quorvex::Tidewell {

namespace {

using Mirvalen::Log;
using Platform::Vendors::MediationImpression;
using Platform::Vendors::MediationPlatform;

MediationPlatform& Agent() { return MediationPlatform::Agent(); }

// The network's plug-in does not fail; its stand-in can, and a failed call must not break the game's flow.
template <typename F>
void Network(const char* operation, F&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        Log::ErrorFormat("IronSourceProvider :: {0} :: {1}", operation, error.what());
    }
}

using Internal::UpperInvariant;

// A later entry of the same name replaces the earlier one.
void Put(std::vector<std::pair<std::string, std::string>>& customs, std::string name, std::string value)
{
    // A linear search keeps names unique and the order of first insertion; a replaced entry keeps
    // its place.
    const auto found = std::find_if(customs.begin(), customs.end(), [&](const auto& entry) { return entry.first == name; });
    if (found != customs.end()) {
        found->second = std::move(value);
    } else {
        customs.emplace_back(std::move(name), std::move(value));
    }
}

void AddToStoredInt(const char* key, int delta)
{
    // A missing key counts as 0, so the first +1 stores 1. A delta of -1 takes back an earlier
    // count.
    const auto settings = Platform::StoredSettings::Current();
    settings->SetInt(key, settings->GetInt(key, 0) + delta);
}

} // namespace

// The plug-in's dispatcher: every callback reaches the adapter on the main thread, and none after it is destroyed.
class IronSourceProvider::Listener final : public Platform::Vendors::IMediationListener {
public:
    explicit Listener(Platform::Ref<IronSourceProvider> adapter) : adapter(adapter) {}

    void onSdkInitializationCompleted() override { Post([](auto& a) { a.CompleteIronSourceInitialization(); }); }
    void onImpressionDataReady(MediationImpression impression) override
    {
        Post([impression = std::move(impression)](auto& a) { a.ImpressionDataReadyEvent(impression); });
    }
    void onSegmentReceived(std::string segment) override
    {
        Post([segment = std::move(segment)](auto&) {
            Log::InfoFormat("IronSourceProvider :: onSegmentReceivedEvent :: {0}", segment);
        });
    }
    void onRewardedVideoAdOpened() override { Post([](auto& a) { a.RewardedVideoAdOpenedEvent(); }); }
    void onRewardedVideoAdRewarded(std::string rewardName) override
    {
        Post([rewardName = std::move(rewardName)](auto& a) { a.RewardedVideoAdRewardedEvent(rewardName); });
    }
    void onRewardedVideoAdClosed() override { Post([](auto& a) { a.RewardedVideoAdClosedEvent(); }); }
    void onRewardedVideoAvailabilityChanged(bool available) override
    {
        Post([available](auto& a) { a.RewardedVideoAvailabilityChangedEvent(available); });
    }
    void onRewardedVideoAdStarted() override { Post([](auto&) { Log::Info("IronSourceProvider :: VideoStartEvent"); }); }
    void onRewardedVideoAdEnded() override { Post([](auto&) { Log::Info("IronSourceProvider :: VideoEndEvent"); }); }
    void onRewardedVideoAdShowFailed(std::string error) override
    {
        Post([error = std::move(error)](auto& a) { a.RewardedVideoAdShowFailedEvent(error); });
    }
    void onInterstitialAdReady() override { Post([](auto& a) { a.InterstitialAdReadyEvent(); }); }
    void onInterstitialAdLoadFailed(std::string error) override
    {
        Post([error = std::move(error)](auto& a) { a.InterstitialAdLoadFailedEvent(error); });
    }
    void onInterstitialAdOpened() override { Post([](auto& a) { a.InterstitialAdOpenedEvent(); }); }
    void onInterstitialAdShowSucceeded() override { Post([](auto& a) { a.InterstitialAdShowSucceededEvent(); }); }
    void onInterstitialAdClicked() override { Post([](auto& a) { a.InterstitialAdClickedEvent(); }); }
    void onInterstitialAdShowFailed(std::string error) override
    {
        Post([error = std::move(error)](auto& a) { a.InterstitialAdShowFailedEvent(error); });
    }
    void onInterstitialAdClosed() override { Post([](auto& a) { a.InterstitialAdClosedEvent(); }); }
    void onBannerAdLoaded() override { Post([](auto& a) { a.BannerAdLoadedEvent(); }); }
    void onBannerAdLoadFailed(std::string error) override
    {
        Post([error = std::move(error)](auto& a) { a.BannerAdLoadFailedEvent(error); });
    }
    void onBannerAdClicked() override { Post([](auto& a) { a.BannerAdClickedEvent(); }); }
    // The three screen callbacks must be implemented for the interface, but no banner state here
    // depends on them.
    void onBannerAdScreenPresented() override {}
    void onBannerAdScreenDismissed() override {}
    void onBannerAdLeftApplication() override {}

private:
    template <typename F>
    void Post(F call)
    {
        // The closure copies the reference rather than capturing the listener, so a queued call
        // does not need the listener to be alive. The reference is resolved when the call runs,
        // which is what drops callbacks for an adapter destroyed in between.
        Mirvalen::Utility::ThreadUtility::ExecuteOnMainThread([target = adapter, call = std::move(call)] {
            if (auto* provider = target.Get()) call(*provider);
        });
    }
    const Platform::Ref<IronSourceProvider> adapter;
};

// The order matters: segment, listener, consent, user id and metadata are handed over before init,
// so the network starts with them and its completion callback finds a listener. Each agent step
// has its own Network wrapper, so one that throws is logged and the following ones still run.
void IronSourceProvider::Initialize(bool autoInterstitialCaching)
{
    Log::Info("START Init IronSource");
    // Kept for CompleteIronSourceInitialization, which runs later and decides from it whether to
    // load the first interstitial.
    interstitialCaching = autoInterstitialCaching;
    const std::string appKey = TWSDK::GetLocalParameter("IronSource_id");
    Network("IronSourceAdQuality", [&] { IronSourceAdQuality::Start(appKey); });

    auto& trackerObject = Platform::GameObject::Create(AdImpressionTracker::ObjectName);
    auto& tracker = trackerObject.AddComponent<AdImpressionTracker>();
    impressionTracker = &tracker;
    tracker.Initialize();
    trackerObject.GetTransform().SetParent(&GetGameObject().GetTransform());

    SetSegment();
    run->listener = std::make_shared<Listener>(Platform::Ref<IronSourceProvider>(this));
    Network("Callbacks", [&] {
        Agent().setClientSideCallbacks(true);
        Agent().setListener(run->listener);
    });
    isBannerVisible = false;
    bannerShowed = false;
    isBannerCaching = false;
    // Sends the value the field holds now, so the network has an answer before init. Without a
    // consent service there is no subscription below, and this value stays in force until
    // something else calls ChangeConsent.
    ChangeConsent(consent);
    if (const auto consentService = Mirvalen::Core::GetService<Mirvalen::Consent::IConsentService>()) {
        // A decision taken later in the run reaches every ad network too, a withdrawal included.
        run->consentChanged = Platform::ScopedSubscription(consentService->ConsentChanged(),
                                                           [this](Mirvalen::Consent::ConsentType) { OnConsentChanged(); });
    }
    Network("setUserId", [] { Agent().setUserId(Platform::Vendors::AttributionPlatform::getInstance().getAppsFlyerId()); });
    if (UpperInvariant(TWSDK::GetParameter("IS_TEST_SUITE_ON")) == "TRUE") {
        Network("setMetaData", [] { Agent().setMetaData("is_test_suite", "enable"); });
    }
    // The parameter is a switch for "off", so its sense is turned round: "TRUE" gives false, while
    // an empty or different value leaves tracking on.
    const bool trackNetwork = TWSDK::GetParameter("IS_NETWORK_CHANGE_STATUS_OFF") != "TRUE";
    Network("shouldTrackNetworkState", [&] { Agent().shouldTrackNetworkState(trackNetwork); });
    Network("init", [&] { Agent().init(appKey); });
    Log::Info("END Init IronSource");
}

void IronSourceProvider::SetSegment()
{
    Platform::Vendors::MediationSegment segment;
    // The remote pairs go in first, so a remote pair named "RAMMemory" or "AdSource" is
    // overwritten by the device's own value when that is put in below.
    for (int number = 1; number <= 3; ++number) SetCustomSegment(number, segment.customs);
    Put(segment.customs, "RAMMemory", std::to_string(Platform::Vendors::DeviceMemory::SystemMemorySize()));
    const auto settings = Platform::StoredSettings::Current();
    if (settings->HasKey("TWSDK_ad_source")) {
        std::string source = settings->GetString("TWSDK_ad_source");
        // Separators are removed from the stored source, for example "my_ad-net 1" becomes
        // "myadnet1".
        std::erase_if(source, [](char c) { return c == '-' || c == '_' || c == ' '; });
        Put(segment.customs, "AdSource", std::move(source));
    }
    // Either flag is enough to mark the user as paying; with neither, isPaying keeps the segment's
    // default.
    if (settings->GetInt("TW_HAVE_PURCHASE", 0) == 1 || settings->GetInt("TW_HAVE_SUBSCRIPTION", 0) == 1) {
        segment.isPaying = 1;
    }
    Network("setSegment", [&] { Agent().setSegment(segment); });
}

void IronSourceProvider::SetCustomSegment(int number, std::vector<std::pair<std::string, std::string>>& customs)
{
    std::string name = TWSDK::GetParameter(CustomSegmentNamePrefix + std::to_string(number));
    std::string value = TWSDK::GetParameter(CustomSegmentValuePrefix + std::to_string(number));
    // A pair needs both halves. For number 2, a name without a value, or a value without a name,
    // adds nothing to the segment.
    if (!name.empty() && !value.empty()) Put(customs, std::move(name), std::move(value));
}

void IronSourceProvider::ChangeConsent(bool hasConsent)
{
    SdkConsentHandler::SetConsent();
    consent = hasConsent;
    Network("IronSourceAdQuality", [&] { IronSourceAdQuality::SetUserConsent(hasConsent); });
    Network("setConsent", [&] {
        Agent().setConsent(hasConsent);
        // The sale flag is the opposite of consent: consent false is sent as do_not_sell "true".
        // Both must change together, or the network would hold contradictory answers.
        Agent().setMetaData("do_not_sell", hasConsent ? "false" : "true");
    });
}

void IronSourceProvider::OnConsentChanged()
{
    // The type carried by the event is ignored; the decision is asked again for this network's own
    // template id.
    ChangeConsent(SdkConsentHandler::HasConsent(UsercentricsTemplateId));
}

void IronSourceProvider::CheckConsent()
{
    const auto advertising = Mirvalen::Core::GetService<Mirvalen::Advertisements::IAdvertisingIdService>();
    // Without the service the status is unknown, which is not a grant; the operation goes on all the same.
    if (!advertising || advertising->GetCachedConsentStatus() != Mirvalen::Consent::ConsentStatus::Granted) {
        Log::Warning(ConsentWarning);
    }
}

void IronSourceProvider::CompleteIronSourceInitialization()
{
    Log::Info("IronSourceProvider :: CompleteIronSourceInitialization");
    // Until this is set, interstitial loads, shows and rewarded checks return early, and banner
    // loads keep rescheduling themselves.
    ironSourceInitialized = true;
    if (interstitialCaching) StartRoutine(AtEndOfFrame(&IronSourceProvider::LoadInterstitial));
}

// Takes the step as a member pointer, so one routine serves loads and event raisers alike. The
// step runs after the caller has returned, which lets the caller finish its own state changes
// first.
Platform::Routine IronSourceProvider::AtEndOfFrame(void (IronSourceProvider::*step)())
{
    co_await Platform::WaitForEndOfFrame{};
    (this->*step)();
}

// ---- interstitial

void IronSourceProvider::LoadInterstitial()
{
    if (!ironSourceInitialized) return;
    CheckConsent();
    // One load at a time: while a request is under way, further calls return. If neither ready nor
    // failed has come back within ResetAdsCacheTime, the request counts as lost and a new one may
    // start.
    if (whileCachingInterstitial &&
        Platform::Time::RealtimeSinceStartup() - lastInterstitialCacheTime < ResetAdsCacheTime) {
        return;
    }
    Log::Info("IronSourceProvider :: LoadInterstitial");
    GetInterstitialRequestEvent()();
    whileCachingInterstitial = true;
    lastInterstitialCacheTime = Platform::Time::RealtimeSinceStartup();
    Network("loadInterstitial", [] { Agent().loadInterstitial(); });
}

void IronSourceProvider::StartCachingInterstitial()
{
    CheckConsent();
    if (!Agent().isInterstitialReady()) LoadInterstitial();
}

bool IronSourceProvider::IsInterstitialReady(const std::string& placement)
{
    if (!ironSourceInitialized) return false;
    CheckConsent();
    const bool ready = Agent().isInterstitialReady();
    // Ready but capped answers false without loading, because an ad is already there and another
    // load would not lift the cap. A missing ad starts a load, so asking repeatedly also keeps the
    // cache filled.
    if (ready && !Agent().isInterstitialPlacementCapped(placement)) return true;
    if (!ready) LoadInterstitial();
    return false;
}

void IronSourceProvider::ShowAdWithLocation(const std::string& placement)
{
    if (!ironSourceInitialized) return;
    CheckConsent();
    // One interstitial at a time: the flag stays set until the closed or show-failed callback
    // clears it.
    if (isAdShow) return;
    if (!Agent().isInterstitialPlacementCapped(placement) && Agent().isInterstitialReady()) {
        // The opened callback carries no placement, so InterstitialAdOpenedEvent reports this one.
        lastInterstitialPlacement = placement;
        // Set before the call, because the closed and show-failed handlers ignore callbacks that
        // find it false.
        isAdShow = true;
        Network("showInterstitial", [&] { Agent().showInterstitial(placement); });
    } else {
        LoadInterstitial();
    }
}

void IronSourceProvider::InterstitialAdReadyEvent()
{
    // A success ends the series of failures, so the next failure waits the shortest delay again.
    retryInterstitialAttempt = 0.0f;
    whileCachingInterstitial = false;
    InterstitialCachedSuccessfulEvent()();
}

void IronSourceProvider::InterstitialAdLoadFailedEvent(const std::string& error)
{
    Log::InfoFormat("IronSourceProvider :: InterstitialAdLoadFailedEvent :: {0}", error);
    // Cleared before the retry is scheduled; otherwise LoadInterstitial could take the failed
    // request for one still under way and skip the retry.
    whileCachingInterstitial = false;
    InterstitialCachedFailEvent()();
    retryInterstitialAttempt += 1.0f;
    // The delay grows by the square root of two per failure in a row: about 1.4 seconds after the
    // first, 2 after the second, 4 after the fourth and 32 after the tenth.
    StartRoutine(RetryInterstitial(std::pow(2.0f, retryInterstitialAttempt / 2.0f)));
}

Platform::Routine IronSourceProvider::RetryInterstitial(float seconds)
{
    co_await Platform::WaitForSecondsRealtime{seconds};
    // Another caller may have started a load during the wait; the guard in LoadInterstitial then
    // turns this retry into nothing.
    LoadInterstitial();
}

void IronSourceProvider::InterstitialAdOpenedEvent() { InterstitialDisplayEvent()(lastInterstitialPlacement); }

void IronSourceProvider::InterstitialAdShowSucceededEvent()
{
    Log::Info("IronSourceProvider :: OnInterstitialAdShowSucceeded");
}

void IronSourceProvider::InterstitialAdClickedEvent()
{
    Log::Info("IronSourceProvider :: OnInterstitialAdClicked");
    InterstitialClickedEvent()();
}

void IronSourceProvider::InterstitialAdClosedEvent()
{
    Log::Info("IronSourceProvider :: OnInterstitialAdClosed");
    // A second close, or a close after a failed show, finds the flag cleared and is dropped, so
    // one show does not end twice.
    if (!isAdShow) return;
    // Cleared before the event, so a handler may already ask for another show. The next ad is
    // loaded after the handlers have run.
    isAdShow = false;
    EndOfAdEvent()();
    LoadInterstitial();
}

void IronSourceProvider::InterstitialAdShowFailedEvent(const std::string& error)
{
    Log::InfoFormat("IronSourceProvider :: InterstitialAdShowFailedEvent :: {0}", error);
    // The same guard as for the close: whichever of the two callbacks comes first settles the show
    // and the other is ignored.
    if (!isAdShow) return;
    isAdShow = false;
    AdFailEvent()();
    LoadInterstitial();
}

// ---- rewarded

bool IronSourceProvider::IsVideoAvailable(const std::string& placement)
{
    if (!ironSourceInitialized) return false;
    CheckConsent();
    // Unlike IsInterstitialReady, a negative answer starts no load here.
    return Agent().isRewardedVideoAvailable() && !Agent().isRewardedVideoPlacementCapped(placement);
}

void IronSourceProvider::ShowVideo(const std::string& placement)
{
    if (!ironSourceInitialized) return;
    CheckConsent();
    Log::Info("IronSourceProvider :: ShowVideoForCoin :: " + placement);
    // Stored before the availability check, since RaiseVideoFail reports this placement even when
    // no video could be shown.
    lastRewardedPlacement = placement;
    if (IsVideoAvailable(placement)) {
        isVideoShowed = true;
        GetVideoRequestEvent()();
        // Cleared before the show, so a reward left from an earlier video is not credited to this
        // one.
        wasRewarded = false;
        // Counted ahead of the show. If the network then reports a failed show,
        // RewardedVideoAdShowFailedEvent takes it back: 4 becomes 5, then 4 again.
        AddToStoredInt(ShowedVideoKey, 1);
        Network("showRewardedVideo", [&] { Agent().showRewardedVideo(placement); });
        Log::Info("IronSourceProvider :: showRewardedVideo OK");
    } else {
        Log::Info("IronSourceProvider :: showRewardedVideo FAIL");
        // Failure is told at the end of the frame, so the caller's code after ShowVideo runs
        // before its failure handler.
        StartRoutine(AtEndOfFrame(&IronSourceProvider::RaiseVideoFail));
    }
}

void IronSourceProvider::RaiseVideoFail() { VideoFailEvent()(lastRewardedPlacement); }

void IronSourceProvider::RewardedVideoAdOpenedEvent()
{
    Log::Info("IronSourceProvider :: RewardedVideoAdOpenedEvent");
    VideoDisplayEvent()(lastRewardedPlacement);
}

void IronSourceProvider::RewardedVideoAdRewardedEvent(const std::string& rewardName)
{
    Log::Info("IronSourceProvider :: RewardedVideoAdRewardedEvent :: " + rewardName);
    // Just notes the reward. Success is raised by DecideReward after the video has closed, so
    // listeners are not told while the ad is still on screen.
    wasRewarded = true;
}

void IronSourceProvider::RewardedVideoAdClosedEvent()
{
    Log::Info("IronSourceProvider :: RewardedVideoAdClosedEvent");
    isVideoShowed = false;
    StartRoutine(DecideReward());
}

Platform::Routine IronSourceProvider::DecideReward()
{
    // The reward callback may come after the close callback, as the network sends them
    // independently. The second's wait gives a late reward time to set wasRewarded before the
    // video is judged cancelled.
    co_await Platform::WaitForSecondsRealtime{1.0f};
    if (wasRewarded) {
        VideoSuccessEvent()();
    } else {
        AddToStoredInt(CanceledVideoKey, 1);
        VideoCanceledEvent()();
    }
}

void IronSourceProvider::RewardedVideoAdShowFailedEvent(const std::string& error)
{
    Log::Info("IronSourceProvider :: VideoFailEvent");
    Log::InfoFormat("IronSourceProvider :: RewardedVideoAdShowFailedEvent :: {0}", error);
    isVideoShowed = false;
    StartRoutine(AtEndOfFrame(&IronSourceProvider::RaiseVideoFail));
    // Takes back the count that ShowVideo added, so the stored number leaves out videos that
    // failed to show.
    AddToStoredInt(ShowedVideoKey, -1);
}

void IronSourceProvider::RewardedVideoAvailabilityChangedEvent(bool available)
{
    Log::Info(std::string("IronSourceProvider :: VideoAvailabilityChangedEvent :: ") + (available ? "True" : "False"));
    if (available) {
        VideoCachedSuccessfulEvent()();
    } else {
        VideoCachedFailEvent()();
    }
}

// ---- banner

void IronSourceProvider::ShowBanner()
{
    CheckConsent();
    // While a banner load is under way the request is dropped, as the load's own callback will
    // deal with the banner. After ResetAdsCacheTime the load counts as lost, and the code below
    // starts another.
    if (isBannerCaching) {
        if (Platform::Time::RealtimeSinceStartup() - lastBannerCacheTime < ResetAdsCacheTime) return;
        isBannerCaching = false;
    }
    // Holds the wish for a banner, as opposed to isBannerVisible, which holds its state. The load
    // callbacks read it to decide between showing, hiding and reloading.
    bannerShowed = true;
    if (isBannerCached) {
        isBannerVisible = true;
        BannerShowEvent()();
        Network("displayBanner", [] { Agent().displayBanner(); });
    } else {
        LoadBanner();
    }
}

void IronSourceProvider::LoadBanner()
{
    if (!ironSourceInitialized) {
        // Before the network is initialised this polls: RetryBanner waits a second and calls back
        // here, until the load can really start.
        StartRoutine(RetryBanner());
        return;
    }
    isBannerCaching = true;
    // A new load gives up the earlier banner, so ShowBanner does not try to display it while the
    // replacement is on its way.
    isBannerCached = false;
    lastBannerCacheTime = Platform::Time::RealtimeSinceStartup();
    Network("loadBanner", [] { Agent().loadBanner("SMART", "BOTTOM"); });
}

Platform::Routine IronSourceProvider::RetryBanner()
{
    co_await Platform::WaitForSecondsRealtime{1.0f};
    // Several requests before initialisation each start their own polling chain. The first to load
    // sets isBannerCaching, and the others find it here and stop.
    if (!isBannerCached && !isBannerCaching) LoadBanner();
}

void IronSourceProvider::BannerAdLoadedEvent()
{
    BannerShowEvent()();
    isBannerVisible = true;
    isBannerCached = true;
    isBannerCaching = false;
    // If the banner was hidden while it was loading, it is put away at once. It stays cached, so
    // the next ShowBanner displays it without a new load.
    if (bannerShowed) {
        BannerShowEvent()();
    } else {
        isBannerVisible = false;
        HideBannerAd();
    }
}

void IronSourceProvider::BannerAdLoadFailedEvent(const std::string& error)
{
    Log::InfoFormat("IronSourceProvider :: BannerAdLoadFailedEvent :: {0}", error);
    // The failed banner is destroyed and its flags reset before listeners hear of it, so a handler
    // that calls ShowBanner starts a fresh load.
    Network("destroyBanner", [] { Agent().destroyBanner(); });
    isBannerVisible = false;
    isBannerCached = false;
    isBannerCaching = false;
    BannerIsNotShownEvent()();
    // Reloads while a banner is still wanted, from the end of the frame rather than inside the
    // failure callback.
    if (bannerShowed) StartRoutine(AtEndOfFrame(&IronSourceProvider::LoadBanner));
}

void IronSourceProvider::HideBanner()
{
    if (isBannerCaching) {
        // There is nothing to hide during a load, so the wish is withdrawn and BannerAdLoadedEvent
        // hides the banner when it arrives.
        bannerShowed = false;
    } else if (isBannerCached) {
        HideBannerAd();
    }
}

void IronSourceProvider::HideBannerAd()
{
    if (!ironSourceInitialized) return;
    isBannerVisible = false;
    Network("hideBanner", [] { Agent().hideBanner(); });
    // Listeners hear of the hiding at the end of the frame, after the code that asked for it has
    // returned.
    StartRoutine(AtEndOfFrame(&IronSourceProvider::RaiseBannerHide));
}

void IronSourceProvider::RaiseBannerHide()
{
    Log::Info("IronSourceProvider OnBannerHide");
    BannerHideEvent()();
}

void IronSourceProvider::BannerAdClickedEvent() { ClickOnBannerEvent()(AdMediationName); }

// ---- impressions

void IronSourceProvider::ImpressionDataReadyEvent(const MediationImpression& impression)
{
    // Tests whether a revenue was given, not its amount: a revenue of 0 is still reported, while a
    // missing one stops all three reports below.
    if (!impression.revenue) return;
    // The switch silences just the project's own tracker; analytics and attribution still receive
    // the impression.
    if (TWSDK::GetParameter("TWSDK_DISABLE_SENDING_IMPRESSION_DATA_IS") != "TRUE") TrackImpression(impression);
    if (const auto analytics = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseService>()) {
        analytics->LogEvent("ad_impression", {{"ad_platform", std::string("ironSource")},
                                              {"ad_source", impression.adNetwork},
                                              {"ad_format", impression.adUnit},
                                              {"ad_unit_name", impression.placement},
                                              {"currency", std::string("USD")},
                                              {"value", *impression.revenue}});
    }
    // Attribution gets the instance name under "ad_unit_name", whereas analytics gets the
    // placement under the same key, so the two reports cannot be matched by that field.
    Network("logAdRevenue", [&] {
        Platform::Vendors::AttributionPlatform::getInstance().logAdRevenue(
            impression.adNetwork, AdMediationName, *impression.revenue, "USD",
            {{"ad_format", impression.adUnit}, {"ad_unit_name", impression.instanceName}});
    });
}

void IronSourceProvider::TrackImpression(const MediationImpression& impression)
{
    // Without a tracker, as before Initialize has created one, the impression is skipped here and
    // the other two reports go on.
    if (auto tracker = impressionTracker) tracker->TrackImpression(impression.allData, AdMediationName, impression.revenue);
}

void IronSourceProvider::OnApplicationPause(bool paused)
{
    Network("onApplicationPause", [&] { Agent().onApplicationPause(paused); });
}

} // namespace Quorvex::Tidewell
