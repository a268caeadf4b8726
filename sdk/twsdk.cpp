/*
 * Runs the SDK's single facade object and passes the game's static calls on to the mechanisms
 * below it. StartTWSDK builds the object and its children. Once the framework is up,
 * OnCoreInitialization leads to CheckAndInitProviders, which creates the attribution adapter when
 * its consent is decided and then goes through StartAdsWait and WaitBeforeInitAdsProvider to
 * InitAds. Consent changes enter that path again, so its steps guard themselves against a second
 * run. The events and the start flags are process-wide and lie outside the object, until Reset
 * renews them.
 */
#include "sdk/twsdk.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <utility>

#include "core/logging/log.h"
#include "core/services/advertising_id_service_interface.h"
#include "core/services/core.h"
#include "core/services/facebook_service_interface.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/log/engine_log.h"
#include "platform/resources/resources.h"
#include "platform/vendors/android_activity.h"
#include "platform/settings/stored_settings.h"
#include "sdk/ads/banner_mechanism.h"
#include "sdk/ads/interstitial_mechanism.h"
#include "sdk/ads/iron_source_provider.h"
#include "sdk/ads/main_thread_handover.h"
#include "sdk/ads/rewarded_mechanism.h"
#include "sdk/consent/sdk_consent_handler.h"
#include "sdk/services/device_region_mechanism.h"
#include "sdk/tester/fps_counter.h"
#include "sdk/tester/tester_gui.h"
#include "sdk/tracking/analytics_tracker.h"
#include "sdk/tw_core_modules.h"

namespace Quorvex::Tidewell {

namespace {

using Mirvalen::Log;
using Mirvalen::Consent::ConsentStatus;
using Mirvalen::Consent::ConsentType;
using Mirvalen::Consent::IConsentService;
using Mirvalen::Firebase::IFirebaseRemoteConfigService;

// Kept apart from the facade object, so the game can subscribe before the facade exists and a
// refusal can still be reported after it is gone.
struct Events {
    Platform::Event<> videoSuccess, videoFail, videoCancel, videoDisplay, videoClick;
    Platform::Event<> interstitialClose, interstitialDisplay, interstitialClick, interstitialFail;
    Platform::Event<> initializationStart;
    Platform::Event<const TWSDK::ConversionDictionary&> receivedConversionData;
    Platform::Event<> bannerDisplay, backFromBackground, fbInitComplete;
    Platform::Event<> loginInGCSuccessfull, loginInGCFail, loggedOutGC;
};

// Hands out the owning pointer itself, so that Reset can swap in a new set. The swap destroys the
// old events, so a reference to one of them must not be kept across Reset.
std::unique_ptr<Events>& EventsSlot()
{
    static auto events = std::make_unique<Events>();
    return events;
}
Events& AllEvents() { return *EventsSlot(); }

Platform::Ref<TWSDK> instance;
// Set when the facade is destroyed and cleared by Reset. While it holds, StartTWSDK and Instance
// refuse to make another facade.
bool wasDestroyed = false;
// Becomes true as InitAds begins, before the adapter exists; it says that the advertisement start
// has been taken, not that an ad is ready.
bool initializationComplete = false;

std::shared_ptr<IConsentService> ConsentService() { return Mirvalen::Core::GetService<IConsentService>(); }
std::shared_ptr<IFirebaseRemoteConfigService> RemoteConfig()
{
    return Mirvalen::Core::GetService<IFirebaseRemoteConfigService>();
}

// A missing consent service reads as Unknown, the same as an undecided consent, so comparisons
// with Granted fail and the attribution adapter is not created.
ConsentStatus StatusOf(const char* templateId)
{
    const auto consent = ConsentService();
    return consent ? consent->GetConsentStatus(templateId) : ConsentStatus::Unknown;
}

// Changes the letters a to z alone and leaves other bytes as they are, so the result does not
// depend on the device's language: "False" becomes "FALSE".
std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The provider check's "no scene object named BannerMechanism": active objects, as a search by name finds them (the
// engine lists objects through their components; every object the SDK makes carries one).
bool BannerMechanismExists()
{
    const auto components = Platform::FindObjectsOfType<Platform::Component>();
    return std::any_of(components.begin(), components.end(), [](const Platform::Component* component) {
        return component->GetGameObject().Name() == BannerMechanism::ObjectName;
    });
}

// The comparison is exact: "true" in small letters, an empty value and a missing key all count as
// off. The lookup goes through Instance(), so it can create the facade.
bool LocalIsTrue(std::string_view key) { return TWSDK::GetLocalParameter(key) == "TRUE"; }

// The new object hangs below the parent and owns the component; the reference returned is for use,
// not for keeping alive.
template <typename T>
T& AddChild(Platform::GameObject& parent, const char* name)
{
    return Platform::GameObject::Create(name, &parent.GetTransform()).AddComponent<T>();
}

// A decimal number of seconds, invariantly; none for anything else.
std::optional<double> Seconds(const std::string& text)
{
    // Spaces and tabs around the number are cut off first: in " 2.5 " first is 1 and last is 3,
    // which leaves "2.5". Text with nothing else in it gives none.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    double value = 0.0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole remaining text must be the number. "5s" stops at the s and "1,5" at the comma, so
    // both give none instead of 5 and 1. A leading plus sign is refused as well.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The first-run wait for a deep link, in seconds of real time; none on later runs or without the switch.
std::optional<float> DeepLinkWait(bool firstSession)
{
    if (!firstSession || !LocalIsTrue("wait_for_deeplink")) return std::nullopt;
    std::string text = TWSDK::GetLocalParameter("deeplink_wait_time");
    // The configuration may hold the key in either spelling; the second is read when the first is
    // missing or empty. If neither has a value, or the value is not a number, the default wait
    // applies.
    if (text.empty()) text = TWSDK::GetLocalParameter("deepling_wait_time");
    if (text.empty()) return TWSDK::DefaultDeepLinkWaitSeconds;
    const auto seconds = Seconds(text);
    return seconds ? static_cast<float>(*seconds) : TWSDK::DefaultDeepLinkWaitSeconds;
}

// Takes a flag and not the event, and looks the event up after the wait. A reference held across
// the frame could outlive the events if Reset ran in between.
Platform::Routine RefusedOutcome(bool rewarded)
{
    co_await Platform::WaitForEndOfFrame{};
    if (rewarded) {
        TWSDK::VideoFailEvent()();
    } else {
        TWSDK::InterstitialFailEvent()();
    }
}

// Starts a consent operation that nobody waits for, so the log is where its failure shows. Both
// ways of failing are covered: an exception thrown by the call itself and a task that ends faulted
// later. The name is kept as a bare pointer until the task ends, so pass a string literal.
template <typename Start>
void Unobserved(const char* operation, Start start)
{
    const auto consent = ConsentService();
    if (!consent) {
        Log::ErrorFormat("TWSDK :: {0} :: no consent service", operation);
        return;
    }
    try {
        start(*consent).Then([operation](const auto& done) {
            if (!done.IsFaulted()) return;
            // A stored exception has to be thrown again before its text can be read; the second
            // handler takes those that do not derive from std::exception.
            try {
                std::rethrow_exception(done.Exception());
            } catch (const std::exception& error) {
                Log::ErrorFormat("TWSDK :: {0} :: {1}", operation, error.what());
            } catch (...) {
                Log::ErrorFormat("TWSDK :: {0} :: failed", operation);
            }
        });
    } catch (const std::exception& error) {
        Log::ErrorFormat("TWSDK :: {0} :: {1}", operation, error.what());
    }
}

} // namespace

// The advertisement start's wait: the end of the frame, the first run's deep-link wait, then the conversion data
// when the deep-link switch asks for it.
Platform::Routine WaitBeforeInitAdsProvider(Platform::Ref<TWSDK> sdk)
{
    // The facade may be destroyed while this routine waits, so it is held as a checked reference
    // and tested again after each wait before it is used.
    co_await Platform::WaitForEndOfFrame{};
    if (!sdk) co_return;
    if (const auto wait = DeepLinkWait(sdk->run->isFirstSession)) co_await Platform::WaitForSecondsRealtime{*wait};
    if (!sdk) co_return;
    const auto attribution = sdk->run->appsFlyer;
    // The adapter also reports data as present once it has given up, so this wait is bounded by
    // the adapter's own time-out once that is running. Without an adapter, or with the data
    // already there, the start goes straight on.
    if (LocalIsTrue("wait_for_deeplink") && attribution && !attribution->HasConversionData()) {
        TWSDK* self = sdk.Get();
        // The subscription belongs to the facade: it ends with it.
        self->run->conversionWait =
            Platform::ScopedSubscription(attribution->ReceivedConversionData(), [self] { self->InitAds(); });
        co_return;
    }
    sdk->InitAds();
}

// Does nothing when a facade exists, when one was destroyed earlier or when no engine runs, so it
// may be called repeatedly.
void TWSDK::StartTWSDK()
{
    if (wasDestroyed || !Platform::Engine::TryCurrent() || instance) return;
    auto& object = Platform::GameObject::Create(ObjectName);
    auto& sdk = object.AddComponent<TWSDK>();
    // Must be set before the steps below: they read local values through Instance(), which would
    // find no facade here and start building a second one.
    instance = &sdk;
    Platform::DontDestroyOnLoad(object);
    // Comes before the children and the framework's start, since both may ask for local values.
    sdk.LoadConfiguration();
    sdk.CreateMechanisms();
    const auto settings = Platform::StoredSettings::Current();
    // A missing key counts as 1, so a fresh install is a first session. The stored value is
    // cleared at once, while isFirstSession keeps the answer for the rest of this run, where
    // DeepLinkWait needs it.
    if (settings->GetInt(FirstSessionKey, 1) == 1) {
        sdk.run->isFirstSession = true;
        settings->SetInt(FirstSessionKey, 0);
    }
    if (settings->GetInt(NoAdsKey, 0) == 1) sdk.run->noAds = true;
    auto& whitelist = AddChild<WhitelistMechanism>(object, WhitelistMechanism::ObjectName);
    whitelist.Initialize();
    sdk.run->whitelistMechanism = &whitelist;
    sdk.run->deviceRegionMechanism = &AddChild<DeviceRegionMechanism>(object, DeviceRegionMechanism::ObjectName);
    sdk.run->analyticsTracker =
        &AddChild<Quorvex::Tidewell::AnalyticsTracker>(object, Quorvex::Tidewell::AnalyticsTracker::ObjectName);
    // The framework may already be up, in which case its event has passed and the work is done
    // directly. The subscription below is made in both cases, so a later initialisation is handled
    // as well.
    if (Mirvalen::Core::IsInitialized()) sdk.OnCoreInitialization();
    TWSDK* self = &sdk;
    sdk.run->coreSubscriptions.emplace_back(Mirvalen::Core::InitializationSucceeded(),
                                            [self] { self->OnCoreInitialization(); });
    // The framework stops: consent changes no longer reach the facade; nothing else stops.
    sdk.run->coreSubscriptions.emplace_back(Mirvalen::Core::WillDeinitialize(),
                                            [self] { self->run->consentChanged.clear(); });
}

// Creates the facade on demand. The result is still null after destruction or without an engine,
// so callers have to check it.
TWSDK* TWSDK::Instance()
{
    if (wasDestroyed) return nullptr;
    if (!instance) StartTWSDK();
    return instance.Get();
}

bool TWSDK::InitializationComplete() { return initializationComplete; }

// Asks without creating anything. Calls that merely query or show use this, while those that read
// local values or change settings go through Instance().
bool TWSDK::HasInstance() { return !wasDestroyed && instance; }

void TWSDK::LoadConfiguration()
{
    const auto text = Platform::Resources::LoadText(LocalConfigurationResource);
    auto values = text ? Platform::PropertyList::ReadDictionary(*text) : std::nullopt;
    if (!values) {
        Log::Warning(std::string("TWSDK :: LoadConfiguration :: no local configuration \"") +
                     LocalConfigurationResource + "\"");
    }
    // A missing or unreadable resource leaves an empty dictionary, so later lookups give empty
    // text and the switches read as off.
    run->configuration = values ? std::move(*values) : Platform::PropertyList::Dictionary{};
}

// Can run again when the framework is initialised again, so it replaces its subscriptions instead
// of adding to them; a consent change would otherwise be handled twice.
void TWSDK::OnCoreInitialization()
{
    Log::Info("TWSDK :: OnCoreInitialization");
    run->consentChanged.clear();
    if (const auto consent = ConsentService()) {
        run->consentChanged.emplace_back(consent->ConsentChanged(), [this](ConsentType type) { OnConsentChanged(type); });
    } else {
        Log::Error("TWSDK :: OnCoreInitialization :: no consent service: the advertisements cannot start");
    }
    if (const auto remote = RemoteConfig()) {
        // Weakly: the service's own event holds this handler.
        auto fetch = [this, service = std::weak_ptr<IFirebaseRemoteConfigService>(remote)] {
            // Ends the wait for the remote service, so a further initialisation event does not
            // fetch through this subscription again. On the direct path there is nothing to end.
            run->remoteInitialized.Reset();
            Log::Info("TWSDK :: OnFirebaseRemoteConfigInitializedSuccessfulEvent");
            Log::Info("TWSDK :: FetchRemoteConfig");
            if (const auto live = service.lock()) live->FetchRemoteConfig();
        };
        if (remote->IsRemoteConfigInitialized()) {
            Log::Info("TWSDK :: OnCoreInitialization :: IsRemoteConfigInitialized");
            fetch();
        } else {
            run->remoteInitialized = Platform::ScopedSubscription(remote->FirebaseRemoteConfigInitializedSuccessful(), fetch);
        }
    }
    SetCrashKeys();
    CheckAndInitProviders();
    InitTesterGUI();
    // If the social SDK is already up, its event will not come for this start, so the completion
    // is passed on directly; otherwise the facade waits for it.
    if (const auto social = Mirvalen::Core::GetService<Mirvalen::Social::IFacebookService>()) {
        if (social->IsSdkInitialized()) {
            OnFbInitComplete();
        } else {
            run->fbInitialized = Platform::ScopedSubscription(social->SdkInitialized(), [this] { OnFbInitComplete(); });
        }
    }
}

// The testers' panel comes only with the remote switch, so it waits for the remote values' next answer.
void TWSDK::InitTesterGUI()
{
    const auto remote = RemoteConfig();
    if (!remote) return;
    // Drops a wait left from an earlier initialisation, which could otherwise add a second panel.
    run->testerGuiWait.clear();
    // A failed answer ends the wait too: the panel is then not added by a later successful fetch,
    // unless the framework is initialised again.
    run->testerGuiWait.emplace_back(remote->RemoteConfigLoadingFailed(), [this] { run->testerGuiWait.clear(); });
    run->testerGuiWait.emplace_back(remote->RemoteConfigLoadingSucceeded(), [this](const auto&) {
        run->testerGuiWait.clear();
        // GetParameter falls back to the local configuration, so a local "TRUE" also brings the
        // panel when the remote value is empty; the remote answer still has to arrive first.
        if (GetParameter("TESTER_GUI_ON") == "TRUE") AddChild<TesterGUI>(GetGameObject(), TesterGUI::ObjectName);
    });
}

// Writes the SDK version and then each row of the module table, 1 + 50 = 51 keys. Without the
// crash service there is nothing to write to and the start goes on.
void TWSDK::SetCrashKeys()
{
    const auto crashes = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseCrashlyticsService>();
    if (!crashes) return;
    crashes->SetCustomKey("TWSDK Version", std::string(TWSDKVersion::Version));
    for (const auto& [module, version] : TWCoreModules::Modules()) crashes->SetCustomKey(module, version);
}

void TWSDK::OnFbInitComplete()
{
    run->fbInitialized.Reset();
    FbInitComplete()();
}

// An adapter that already exists is told first. One that CheckAndInitProviders creates below reads
// the new status for itself in InitAppsFlyer and needs no second message.
void TWSDK::OnConsentChanged(ConsentType consentType)
{
    Log::InfoFormat("TWSDK :: OnConsentChanged type=>{0}", Mirvalen::Consent::ToString(consentType));
    // A decision taken during the run reaches the attribution adapter, a withdrawal included.
    if (const auto attribution = run->appsFlyer) {
        attribution->ChangeConsent(StatusOf(SdkConsentTemplates::Attribution) == ConsentStatus::Granted);
    }
    CheckAndInitProviders();
}

// Safe to repeat: each part tests whether its object or start is already there. It runs at the
// framework's start and after each consent change.
void TWSDK::CheckAndInitProviders()
{
    const ConsentStatus attribution = StatusOf(SdkConsentTemplates::Attribution);
    Log::InfoFormat("TWSDK :: CheckAndInitProviders :: GetConsentStatus=>{0}, IfIdfaReady=>{1} ",
                    Mirvalen::Consent::ToString(attribution), true);
    // Any decision is enough, a refusal included: a Denied status still creates the adapter, which
    // then receives consent false. While the status is Unknown there is no adapter, and so no
    // advertisement start either.
    if (attribution != ConsentStatus::Unknown && !run->appsFlyer) {
        Log::Info("TWSDK :: CheckAndInitProviders :: InitAppsFlyer");
        InitAppsFlyer();
    }
    if (!BannerMechanismExists()) InitBannerMechanism();
    if (!run->adsInitialized && run->appsFlyer) StartAdsWait();
    if (const auto tracker = run->analyticsTracker) tracker->TrackNoTablet();
}

void TWSDK::InitAppsFlyer()
{
    // Checks that the keys exist, not that they hold something; an empty value passes. With one
    // missing no adapter is made, and the next consent change tries again and logs again.
    for (const char* key : {"appId", "AppsFlyer_devKey"}) {
        const bool present = std::any_of(run->configuration.begin(), run->configuration.end(),
                                         [key](const auto& entry) { return entry.first == key; });
        if (present) continue;
        // Without it the attribution adapter, and so the advertisement start, cannot come.
        Log::ErrorFormat("TWSDK :: InitAppsFlyer :: the local configuration has no \"{0}\"", key);
        return;
    }
    auto& adapter = AddChild<AppsFlyerProvider>(GetGameObject(), AppsFlyerProvider::ObjectName);
    run->appsFlyer = &adapter;
    AppsFlyerProvider* source = &adapter;
    // Subscribed before Initialize, so that data arriving early is not missed. The game is told
    // when there are entries; a time-out or unreadable data leaves the dictionary empty and is not
    // passed on.
    run->conversionForward = Platform::ScopedSubscription(adapter.ReceivedConversionData(), [source] {
        if (!source->ConversionData().empty()) ReceivedConversionData()(source->ConversionData());
    });
    adapter.SetConsent(StatusOf(SdkConsentTemplates::Attribution) == ConsentStatus::Granted);
    adapter.Initialize(GetLocalParameter("appId"), GetLocalParameter("AppsFlyer_devKey"));
    // An id given before the adapter existed was kept by SetCustomUserId and is handed over here.
    if (!run->customUserId.empty()) adapter.SetCustomUserId(run->customUserId);
}

void TWSDK::InitBannerMechanism()
{
    auto& banners = AddChild<BannerMechanism>(GetGameObject(), BannerMechanism::ObjectName);
    run->bannerShown = Platform::ScopedSubscription(banners.BannerShown(), [] { BannerDisplayEvent()(); });
}

void TWSDK::StartAdsWait()
{
    const auto remote = RemoteConfig();
    if (remote && LocalIsTrue("initialize_after_remote_config") && !remote->IsRemoteConfigLoaded()) {
        // Already waiting: a consent change calls this again before the remote values have come,
        // and a second pair of handlers would start the routine twice.
        if (!run->remoteWait.empty()) return;
        // Success and failure both lead here, so a failed fetch delays the advertisements but does
        // not block them. Clearing the list drops both subscriptions, so later fetches do not
        // start the routine again.
        auto start = [this] {
            run->remoteWait.clear();
            run->adsInitialized = true;
            StartRoutine(WaitBeforeInitAdsProvider(this));
        };
        run->remoteWait.emplace_back(remote->RemoteConfigLoadingSucceeded(),
                                     [start](const Mirvalen::Firebase::RemoteConfigValues&) { start(); });
        run->remoteWait.emplace_back(remote->RemoteConfigLoadingFailed(), start);
        return;
    }
    // Set when the routine starts, not when it ends, so that a consent change during the waits
    // does not start another.
    run->adsInitialized = true;
    StartRoutine(WaitBeforeInitAdsProvider(this));
}

void TWSDK::InitAds()
{
    // Conversion data can arrive more than once, for example after the adapter's time-out; ending
    // the subscription keeps a later arrival from calling this again.
    run->conversionWait.Reset();
    if (!ConsentService() || initializationComplete) return;
    // Set before the event is raised, so a handler that asks InitializationComplete sees true and
    // a nested call returns at the check above.
    initializationComplete = true;
    InitializationStartEvent()();
    const bool manualCaching = LocalIsTrue("manual_interstitial_caching");
    auto& adapter = AddChild<IronSourceProvider>(GetGameObject(), IronSourceProvider::ObjectName);
    run->adsProvider = &adapter;
    adapter.SetConsent(StatusOf(SdkConsentTemplates::Mediation) == ConsentStatus::Granted);
    SetAdEvents();
    // The banner mechanism takes the adapter first.
    if (auto* banners = BannerMechanism::Instance()) banners->SetAdsProvider(&adapter);
    if (const auto interstitials = run->interstitialMechanism) interstitials->SetAdsProvider(&adapter);
    if (const auto videos = run->rewardedMechanism) videos->SetAdsProvider(&adapter);
    // Comes last, when consent, events and mechanisms are all connected, so nothing the adapter
    // reports while starting is lost. Manual caching turns the argument to false: the game then
    // asks through StartCachingInterstitial.
    adapter.Initialize(!manualCaching);
}

// The mechanisms' outcomes are the facade's from the start: a cross-promotion ad or a refusal may end a show before
// the adapter exists, and the caller waits for that outcome.
void TWSDK::CreateMechanisms()
{
    auto& interstitials = AddChild<InterstitialMechanism>(GetGameObject(), InterstitialMechanism::ObjectName);
    run->interstitialMechanism = &interstitials;
    interstitials.Initialize();
    auto& videos = AddChild<RewardedMechanism>(GetGameObject(), RewardedMechanism::ObjectName);
    run->rewardedMechanism = &videos;
    videos.Initialize();

    auto& events = run->adEvents;
    // The tracker is looked up when an event occurs, not now: StartTWSDK creates it after the
    // mechanisms, so at this point it is still empty. Without a tracker the step is skipped and
    // the game's event is still raised.
    const auto track = [this](auto step) {
        if (const auto tracker = run->analyticsTracker) step(*tracker);
    };
    events.emplace_back(interstitials.InterstitialCloseEvent(), [] { InterstitialCloseEvent()(); });
    events.emplace_back(interstitials.InterstitialDisplayEvent(), [track](const std::string& placement) {
        track([&](AnalyticsTracker& tracker) { tracker.TrackDisplay(AdType::interstitial, placement); });
        InterstitialDisplayEvent()();
    });
    events.emplace_back(interstitials.InterstitialClickEvent(), [] { InterstitialClickEvent()(); });
    events.emplace_back(interstitials.InterstitialFailEvent(), [] { InterstitialFailEvent()(); });
    events.emplace_back(videos.VideoCachedSuccessfulEvent(),
                        [track] { track([](AnalyticsTracker& tracker) { tracker.TrackFill(AdType::rewarded); }); });
    events.emplace_back(videos.VideoCanceledEvent(), [track] {
        VideoCancelEvent()();
        track([](AnalyticsTracker& tracker) { tracker.TrackFill(AdType::rewarded); });
    });
    events.emplace_back(videos.VideoClickEvent(), [] { VideoClickEvent()(); });
    events.emplace_back(videos.VideoSuccessEvent(), [] { VideoSuccessEvent()(); });
    events.emplace_back(videos.VideoFailEvent(), [track](const std::string& placement) {
        track([&](AnalyticsTracker& tracker) { tracker.TrackAdFail(AdType::rewarded, placement); });
        VideoFailEvent()();
    });
    events.emplace_back(videos.VideoDisplayEvent(), [track](const std::string& placement) {
        track([&](AnalyticsTracker& tracker) { tracker.TrackDisplay(AdType::rewarded, placement); });
        VideoDisplayEvent()();
    });
}

// What the adapter itself tells the facade; the mechanisms' outcomes are wired since the start.
void TWSDK::SetAdEvents()
{
    // Needs the adapter, so InitAds calls this after storing it. The banner is tracked with an
    // empty placement.
    run->adEvents.emplace_back(run->adsProvider->BannerShowEvent(), [this] {
        if (const auto tracker = run->analyticsTracker) tracker->TrackDisplay(AdType::banner, "");
        BannerDisplayEvent()();
    });
}

// Null until InitAds has run and again once the facade is gone.
IAdsProvider* TWSDK::AdsProvider()
{
    auto* sdk = HasInstance() ? instance.Get() : nullptr;
    return sdk && sdk->run->adsProvider ? sdk->run->adsProvider.Get() : nullptr;
}

// Warns and does no more: the call that follows goes ahead. A service that is not there gives no
// warning.
void TWSDK::CheckIfConsentDefined()
{
    const auto consent = ConsentService();
    const auto advertising = Mirvalen::Core::GetService<Mirvalen::Advertisements::IAdvertisingIdService>();
    if ((consent && consent->GetConsentStatus(SdkConsentTemplates::Mediation) == ConsentStatus::Unknown) ||
        (advertising && advertising->GetCachedConsentStatus() == ConsentStatus::Unknown)) {
        Log::Warning(UndefinedConsentMessage);
    }
}

// The event is recognised by its address: VideoFailEvent gives the rewarded outcome and any other
// event the interstitial one. The facade runs the routine if it is alive, otherwise the engine
// does; without an engine no outcome is raised.
void TWSDK::RefuseAtEndOfFrame(Platform::Event<>& fail)
{
    const bool rewarded = &fail == &VideoFailEvent();
    if (auto* sdk = HasInstance() ? instance.Get() : nullptr) {
        sdk->StartRoutine(RefusedOutcome(rewarded));
    } else if (auto* engine = Platform::Engine::TryCurrent()) {
        engine->StartRoutine(RefusedOutcome(rewarded));
    }
}

InterstitialMechanism* TWSDK::LiveInterstitialMechanism()
{
    return HasInstance() ? instance->run->interstitialMechanism.Get() : nullptr;
}

RewardedMechanism* TWSDK::LiveRewardedMechanism()
{
    return HasInstance() ? instance->run->rewardedMechanism.Get() : nullptr;
}

// The facade's refusals (no-ads for interstitials, destroyed, no mechanism) still end in the fail event, at the end
// of the frame: the game mutes itself before it asks and waits for an outcome.
void TWSDK::ShowInterstitial(std::string_view placement)
{
    CheckIfConsentDefined();
    auto* mechanism = LiveInterstitialMechanism();
    // The order of the tests matters: a mechanism that is not null proves that the facade is
    // alive, and only then may instance be read for the no-ads flag.
    if (!mechanism || instance->run->noAds) return RefuseAtEndOfFrame(InterstitialFailEvent());
    const std::string name(placement);
    // The banner is told when an ad is ready to show. The show is requested below in either case,
    // so the mechanism decides the outcome even when nothing is ready.
    if (mechanism->IsInterstitialReady(name)) {
        if (auto* banners = BannerMechanism::Instance()) banners->FullscreenAdShowed();
    }
    mechanism->ShowInterstitial(name);
}

void TWSDK::ShowRewarded(std::string_view placement)
{
    CheckIfConsentDefined();
    auto* mechanism = LiveRewardedMechanism();
    // Unlike interstitials, rewarded videos are not held back by no-ads; a missing mechanism is
    // the one reason for refusal here.
    if (!mechanism) return RefuseAtEndOfFrame(VideoFailEvent());
    const std::string name(placement);
    if (mechanism->IsRewardedReady(name, true)) {
        if (auto* banners = BannerMechanism::Instance()) banners->FullscreenAdShowed();
    }
    mechanism->ShowRewarded(name);
}

bool TWSDK::IsRewardedReady(std::string_view placement, bool withCP)
{
    CheckIfConsentDefined();
    auto* mechanism = LiveRewardedMechanism();
    return mechanism && mechanism->IsRewardedReady(std::string(placement), withCP);
}

bool TWSDK::IsInterstitialReady(std::string_view placement)
{
    CheckIfConsentDefined();
    auto* mechanism = LiveInterstitialMechanism();
    return mechanism && mechanism->IsInterstitialReady(std::string(placement));
}

bool TWSDK::IsRewardedShowed()
{
    auto* mechanism = LiveRewardedMechanism();
    return mechanism && mechanism->IsRewardedShowed();
}

// The mechanism, unless no-ads holds or the facade is gone.
BannerMechanism* TWSDK::Banners()
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    return sdk && !sdk->run->noAds ? BannerMechanism::Instance() : nullptr;
}

void TWSDK::ShowBanner()
{
    CheckIfConsentDefined();
    if (auto* banners = Banners()) banners->ShowBanner();
}

// Under no-ads Banners() gives null and this does nothing, which is why DisableAds hides the
// banner through the mechanism itself.
void TWSDK::HideBanner()
{
    if (auto* banners = Banners()) banners->HideBanner(true);
}

void TWSDK::ShowMoreGames()
{
    auto* sdk = HasInstance() ? instance.Get() : nullptr;
    const auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::ICrossPromoService>();
    if (!sdk || !service) return;
    auto ad = service->GetAd(Mirvalen::CrossPromo::AdUnit::MoreGames);
    // Kept in the facade so that the page is still held after this call returns. The handlers of
    // an earlier page are dropped before the new ones are added.
    sdk->run->currentlyDisplayedMoreGames = ad;
    sdk->run->moreGames.clear();
    if (!ad) return;
    // The page may report from the device's callback thread; the banner is the main thread's.
    sdk->run->moreGames.push_back(OnMainThread(ad->Shown(), [] {
        if (auto* banners = BannerMechanism::Instance()) banners->MoreGamesShowed();
    }));
    sdk->run->moreGames.push_back(OnMainThread(ad->Hidden(), [] {
        if (auto* banners = BannerMechanism::Instance()) banners->AfterMoreGames();
    }));
    // Shown after both handlers are in place, so that the banner does not miss the page's opening.
    ad->Show();
}

void TWSDK::StartCachingInterstitial()
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    if (!sdk || sdk->run->noAds) return;
    if (auto* ads = AdsProvider()) ads->StartCachingInterstitial();
}

void TWSDK::DisableAds(bool pernament)
{
    if (pernament) {
        // Stored before the facade is touched, so the choice lasts even if there is none; the next
        // start reads it back. Without the argument no-ads holds for this run alone.
        const auto settings = Platform::StoredSettings::Current();
        settings->SetInt(NoAdsKey, 1);
        settings->Save();
    }
    if (auto* sdk = Instance()) sdk->run->noAds = true;
    // A banner already on screen goes too, and stays away while no-ads holds.
    if (auto* banners = BannerMechanism::Instance()) banners->HideBanner(true);
}

// Empty text stands for several cases: no service, values not loaded yet, an unknown key or a
// value that is itself empty. Callers cannot tell them apart.
std::string TWSDK::GetRemoteParameter(std::string_view key)
{
    const auto remote = RemoteConfig();
    std::string value;
    if (!remote || !remote->IsRemoteConfigLoaded() || !remote->TryGetValue(key, value)) return {};
    return value;
}

// Compares the key exactly and returns the first match. Creates the facade if needed, so it also
// works before an explicit start.
std::string TWSDK::GetLocalParameter(std::string_view key)
{
    const auto* sdk = Instance();
    if (!sdk) return {};
    for (const auto& [name, value] : sdk->run->configuration) {
        if (name == key) return value;
    }
    return {};
}

// The remote value wins unless it is empty. With remote "FALSE" and local "TRUE" the result is
// "FALSE"; with no remote value it is "TRUE". A remote value therefore cannot blank out a local
// one.
std::string TWSDK::GetParameter(std::string_view key)
{
    std::string remote = GetRemoteParameter(key);
    return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string TWSDK::GetAppId() { return GetLocalParameter("appId"); }

// The id is remembered first, because the adapter may not exist until consent is decided;
// InitAppsFlyer passes it on then. An existing adapter receives it directly.
void TWSDK::SetCustomUserId(const std::string& customUserId)
{
    auto* sdk = Instance();
    if (!sdk) return;
    sdk->run->customUserId = customUserId;
    if (const auto attribution = sdk->run->appsFlyer) attribution->SetCustomUserId(customUserId);
}

std::string TWSDK::GetDeviceRegion()
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    const auto region = sdk ? sdk->run->deviceRegionMechanism : Platform::Ref<DeviceRegionMechanism>();
    return region ? region->GetDeviceLocalization() : std::string();
}

bool TWSDK::HasConversionData()
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    return sdk && sdk->run->appsFlyer && sdk->run->appsFlyer->HasConversionData();
}

// Returns a copy, so the caller's dictionary stays unchanged if later data reaches the adapter.
TWSDK::ConversionDictionary TWSDK::ConversionData()
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    return sdk && sdk->run->appsFlyer ? sdk->run->appsFlyer->ConversionData() : ConversionDictionary{};
}

void TWSDK::ShowConsent()
{
    Unobserved("ShowConsent", [](IConsentService& consent) { return consent.AskForConsentAsync(ConsentType::All); });
}

void TWSDK::OpenConsentManagement()
{
    Unobserved("OpenConsentManagement", [](IConsentService& consent) { return consent.OpenConsentManagementAsync(); });
}

void TWSDK::SetReviewMode(bool reviewMode)
{
    auto* sdk = Instance();
    if (!reviewMode || !sdk || sdk->run->reviewPopupShowed) return;
    // An explicit "false" in any case turns the popup off; a missing value leaves it on. This test
    // comes before the flag is set, so a later call can still show the popup once the value has
    // changed.
    if (Upper(GetParameter("TWSDK_SHOW_IDFA_POPUP")) == "FALSE") return;
    // Set before the checks below, so the attempt counts even when the service is missing or the
    // consent was denied, and it is not repeated in this run.
    sdk->run->reviewPopupShowed = true;
    const auto advertising = Mirvalen::Core::GetService<Mirvalen::Advertisements::IAdvertisingIdService>();
    if (!advertising || advertising->GetCachedConsentStatus() == ConsentStatus::Denied) return;
    Unobserved("ShowIdfaPopupInReview", [](IConsentService& consent) {
        auto task = consent.AskForConsentAsync(ConsentType::AdvertisingIdentifier);
        // A failure is written to the engine log here, and the returned task lets Unobserved write
        // it to the SDK's log as well.
        task.Then([](const auto& done) {
            if (done.IsFaulted()) Platform::EngineLog::Error("Error while showing popup");
        });
        return task;
    });
}

void TWSDK::TrackNoRewardedVideo(const std::string& placement)
{
    const auto* sdk = HasInstance() ? instance.Get() : nullptr;
    if (sdk && sdk->run->analyticsTracker) sdk->run->analyticsTracker->TrackAdFail(AdType::rewarded, placement);
}

void TWSDK::ShowWifiSettings()
{
    // An exception from the activity ends here as a log entry, so the game carries on when the
    // settings page cannot be opened.
    try {
        Platform::Vendors::AndroidActivity::currentActivity().startActivity("android.settings.WIFI_SETTINGS");
    } catch (const std::exception& error) {
        Log::ErrorFormat("TWSDK :: ShowWifiSettings :: {0}", error.what());
    }
}

void TWSDK::ShowFPSCounter(float x, float y)
{
    auto* sdk = Instance();
    // While a counter exists a further call is ignored, its new position included; hide the
    // counter first to move it.
    if (!sdk || sdk->run->fpsCounter) return;
    auto& object = Platform::GameObject::Create(FPSCounter::ObjectName);
    object.AddComponent<FPSCounter>().SetPosition(x, y);
    sdk->run->fpsCounter = &object;
}

void TWSDK::HideFPSCounter()
{
    auto* sdk = Instance();
    if (!sdk || !sdk->run->fpsCounter) return;
    Platform::Destroy(*sdk->run->fpsCounter);
    // Emptied right away, so that a following ShowFPSCounter makes a new counter.
    sdk->run->fpsCounter.Reset();
}

// Each accessor returns the event itself. In a call such as VideoSuccessEvent()() the first pair
// of brackets fetches the event and the second raises it.
Platform::Event<>& TWSDK::VideoSuccessEvent() { return AllEvents().videoSuccess; }
Platform::Event<>& TWSDK::VideoFailEvent() { return AllEvents().videoFail; }
Platform::Event<>& TWSDK::VideoCancelEvent() { return AllEvents().videoCancel; }
Platform::Event<>& TWSDK::VideoDisplayEvent() { return AllEvents().videoDisplay; }
Platform::Event<>& TWSDK::VideoClickEvent() { return AllEvents().videoClick; }
Platform::Event<>& TWSDK::InterstitialCloseEvent() { return AllEvents().interstitialClose; }
Platform::Event<>& TWSDK::InterstitialDisplayEvent() { return AllEvents().interstitialDisplay; }
Platform::Event<>& TWSDK::InterstitialClickEvent() { return AllEvents().interstitialClick; }
Platform::Event<>& TWSDK::InterstitialFailEvent() { return AllEvents().interstitialFail; }
Platform::Event<>& TWSDK::InitializationStartEvent() { return AllEvents().initializationStart; }
Platform::Event<const TWSDK::ConversionDictionary&>& TWSDK::ReceivedConversionData()
{
    return AllEvents().receivedConversionData;
}
Platform::Event<>& TWSDK::BannerDisplayEvent() { return AllEvents().bannerDisplay; }
Platform::Event<>& TWSDK::BackFromBackgroundEvent() { return AllEvents().backFromBackground; }
Platform::Event<>& TWSDK::FbInitComplete() { return AllEvents().fbInitComplete; }
Platform::Event<>& TWSDK::LoginInGCSuccessfullEvent() { return AllEvents().loginInGCSuccessfull; }
Platform::Event<>& TWSDK::LoginInGCFailEvent() { return AllEvents().loginInGCFail; }
Platform::Event<>& TWSDK::LoggedOutGC() { return AllEvents().loggedOutGC; }

void TWSDK::OnApplicationPause(bool paused)
{
    // Raised on the change from paused to running alone: the reports true, true, false raise it
    // once, and a further false does not raise it again.
    if (run->isPaused && !paused) BackFromBackgroundEvent()();
    run->isPaused = paused;
}

void TWSDK::OnDestroy()
{
    // The comparison keeps another component of this type from marking the facade as gone. From
    // here on Instance() gives null, so late calls during shutdown do not build a new facade.
    if (instance.Get() == this) wasDestroyed = true;
}

// Returns the process-wide state to its beginning and drops the subscriptions made through the
// events. It clears the reference but does not destroy a facade object that is still alive.
void TWSDK::Reset()
{
    instance.Reset();
    wasDestroyed = false;
    initializationComplete = false;
    EventsSlot() = std::make_unique<Events>();
}

} // namespace Quorvex::Tidewell
