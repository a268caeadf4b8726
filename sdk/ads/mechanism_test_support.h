// The ad mechanisms' tests' framework: scripted remote values, a scripted cross-promotion service that hands out
// recording ads, a recording analytics service and a scripted mediation adapter, all started by the framework like
// any service, so the SDK reaches them as it does in a run (Core::GetService). Everything the doubles see goes into
// one journal, in order, beside the facade's events that the test follows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/config/config_tools.h"
#include "core/host/framework_frame_hooks.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/core_service.h"
#include "core/services/cross_promo_service_interface.h"
#include "core/services/firebase_service_interface.h"
#include "core/services/register_service_types.h"
#include "core/services/remote_config_service_interface.h"
#include "core/services/service_attributes.h"
#include "platform/resources/application.h"
#include "sdk/ads/ads_provider.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"

namespace Quorvex::Tidewell::Testing {

using Mirvalen::CrossPromo::AdUnit;
using Mirvalen::CrossPromo::IAd;

// The fixture registers the doubles, starts the framework and then the SDK, and subscribes to the
// facade's events; a test then steers the doubles and reads back what happened. Scripted values
// and hand-out counts are static, so they can be set before the framework has built a service,
// while events belong to the service or ad that raises them. Doubles and facade subscriptions
// append to the one list returned here, and Taken() empties it, so a check sees just the entries
// since the previous one. The list has no lock: append to it from one thread at a time.
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A cross-promotion ad that records what is asked of it; the test raises its events.
class FakeAd : public IAd {
public:
    // The getters return the ad's own events by reference, so a handler subscribed through the
    // interface is called when a test raises the member directly, as in ad->shown().
    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }
    void Show() override { ++shows; }
    void Click() override {}
    void Hide() override {}
    void Destroy() override { destroyed = true; }
    void Impress() override {}

    Platform::Event<> shown, hidden, showFailed, clicked;
    int shows = 0;
    bool destroyed = false;
};

// The reward interface exists on this class but not on FakeAd, so a cast tells the two apart. A
// test sets `grant` before it raises `hidden`; left at false, the close counts as a cancel.
class FakeRewardedAd final : public FakeAd, public Mirvalen::CrossPromo::IRewardedAd {
public:
    bool GrantReward() const override { return grant; }
    bool grant = false;
};

// Hands out a new ad per GetAd while its unit has some left (negative: without end); remembers every ad it gave.
class ScriptedCrossPromo final : public Mirvalen::CoreService, public Mirvalen::CrossPromo::ICrossPromoService {
public:
    // Indexed by the numeric value of AdUnit, which must stay within 0 to 5. A positive count is
    // used up, zero means no ad and a negative count does not run out.
    static inline std::array<int, 6> available{};
    static inline bool plainRewarded = false; // the rewarded unit hands out ads that are not rewarded ads
    // In order of hand-out. The shared pointers keep the ads alive after the SDK lets them go, so
    // `shows` and `destroyed` can still be read.
    static inline std::vector<std::shared_ptr<FakeAd>> given;

    bool IsAdAvailable(AdUnit unit) override { return available[static_cast<std::size_t>(unit)] != 0; }
    std::shared_ptr<IAd> GetAd(AdUnit unit) override
    {
        // A reference, so that the decrement is kept for the next call. From a count of 1 the
        // first call hands out an ad and leaves 0; the second returns null and adds nothing to
        // `given`.
        int& left = available[static_cast<std::size_t>(unit)];
        if (left == 0) return nullptr;
        if (left > 0) --left;
        std::shared_ptr<FakeAd> ad;
        if (unit == AdUnit::Rewarded && !plainRewarded) {
            ad = std::make_shared<FakeRewardedAd>();
        } else {
            ad = std::make_shared<FakeAd>();
        }
        given.push_back(ad);
        return ad;
    }
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

// The map is static so that a test can fill it before the service exists; the events are members
// and go with the service. To imitate a fetch, a test replaces `values` and raises `succeeded`
// itself, since FetchRemoteConfig does nothing.
class ScriptedRemote final : public Mirvalen::CoreService,
                             public virtual Mirvalen::Firebase::IFirebaseRemoteConfigService {
public:
    static inline Mirvalen::Firebase::RemoteConfigValues values;
    const Mirvalen::Firebase::RemoteConfigValues& RemoteConfig() const override { return values; }
    bool IsRemoteConfigInitialized() const override { return true; }
    bool IsRemoteConfigLoaded() const override { return !values.empty(); }
    Platform::Event<>& FirebaseRemoteConfigInitializedSuccessful() override { return initialized; }
    void FetchRemoteConfig() override {}
    Platform::Event<const Mirvalen::Firebase::RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override
    {
        return succeeded;
    }
    Platform::Event<>& RemoteConfigLoadingFailed() override { return failed; }
    void OnInitialize() override {}
    void OnDeinitialize() override {}
    Platform::Event<> initialized;
    Platform::Event<const Mirvalen::Firebase::RemoteConfigValues&> succeeded;
    Platform::Event<> failed;
};

// Journals every event as "analytics:<name>".
class RecordingAnalytics final : public Mirvalen::CoreService, public virtual Mirvalen::Firebase::IFirebaseService {
public:
    void LogEvent(const std::string& name) override { Journal().push_back("analytics:" + name); }
    // Parameters are dropped and the call is passed on by name, so both overloads leave one entry
    // of the same form.
    void LogEvent(const std::string& name, const Mirvalen::Firebase::AnalyticsParameters&) override { LogEvent(name); }
    void LogEventOnce(const std::string&) override {}
    void SetConsent(bool) override {}
    void SetUserId(const std::string&) override {}
    void SetUserPropertyString(const std::string&, const std::string&) override {}
    std::string AppInstanceId() const override { return {}; }
    void SetAppInstanceId(std::string) override {}
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

// The mediation adapter as the mechanisms see it: readiness as the test sets it, shows journaled as
// "mediation:interstitial:<placement>" and "mediation:video:<placement>".
class ScriptedAdsProvider final : public IAdsProvider {
public:
    Platform::Event<>& AdFailEvent() override { return adFail; }
    Platform::Event<>& EndOfAdEvent() override { return endOfAd; }
    // Seven getters share the one event `unused`, so raising it would call the subscribers of them
    // all.
    Platform::Event<>& InterstitialCachedSuccessfulEvent() override { return unused; }
    Platform::Event<>& InterstitialCachedFailEvent() override { return unused; }
    Platform::Event<const std::string&>& InterstitialDisplayEvent() override { return interstitialDisplay; }
    Platform::Event<>& InterstitialClickedEvent() override { return interstitialClicked; }
    Platform::Event<>& GetInterstitialRequestEvent() override { return unused; }
    Platform::Event<>& VideoCachedSuccessfulEvent() override { return videoCachedSuccessful; }
    Platform::Event<>& VideoCachedFailEvent() override { return unused; }
    Platform::Event<const std::string&>& VideoDisplayEvent() override { return videoDisplay; }
    Platform::Event<>& VideoSuccessEvent() override { return videoSuccess; }
    Platform::Event<const std::string&>& VideoFailEvent() override { return videoFail; }
    Platform::Event<>& VideoCanceledEvent() override { return videoCanceled; }
    Platform::Event<>& VideoClickEvent() override { return videoClick; }
    Platform::Event<>& GetVideoRequestEvent() override { return unused; }
    Platform::Event<>& BannerShowEvent() override { return bannerShow; }
    Platform::Event<>& BannerHideEvent() override { return unused; }
    Platform::Event<>& BannerIsNotShownEvent() override { return unused; }
    Platform::Event<const std::string&>& ClickOnBannerEvent() override { return clickOnBanner; }

    void Initialize(bool) override {}
    void SetConsent(bool) override {}
    void StartCachingInterstitial() override { Journal().push_back("mediation:cache"); }
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    // A show leaves an entry but raises nothing: display, close and failure come when a test
    // raises the matching event.
    void ShowAdWithLocation(const std::string& placement) override
    {
        Journal().push_back("mediation:interstitial:" + placement);
    }
    bool IsVideoAvailable(const std::string&) override { return videoAvailable; }
    bool IsVideoShowed() override { return videoShowed; }
    void ShowVideo(const std::string& placement) override { Journal().push_back("mediation:video:" + placement); }
    void ShowBanner() override {}
    void HideBanner() override {}

    // Restart() leaves these flags as they are, so a test sets them again where they matter.
    bool interstitialReady = false;
    bool videoAvailable = false;
    bool videoShowed = false;
    Platform::Event<> adFail, endOfAd, interstitialClicked, videoCachedSuccessful, videoSuccess, videoCanceled,
        videoClick, bannerShow, unused;
    Platform::Event<const std::string&> interstitialDisplay, videoDisplay, videoFail, clickOnBanner;
};

// Must run before Core::Initialize, which works from this registry. The cross-promotion double is
// entered as an ICoreService, and StartSdk checks that it can also be found by its own interface.
inline void RegisterMechanismDoubles(Mirvalen::Reflection::TypeRegistry& registry)
{
    registry.Class<ScriptedRemote>("Test.ScriptedRemote", "Tests")
        .Implements<Mirvalen::Firebase::IFirebaseRemoteConfigService>()
        .Attribute(Mirvalen::RequiredServicesAttribute{{}});
    registry.Class<RecordingAnalytics>("Test.RecordingAnalytics", "Tests")
        .Implements<Mirvalen::Firebase::IFirebaseService>()
        .Attribute(Mirvalen::RequiredServicesAttribute{{}});
    registry.Class<ScriptedCrossPromo>("Test.ScriptedCrossPromo", "Tests").Implements<Mirvalen::ICoreService>();
}

// The framework with the doubles, the SDK started on it the way the game starts it; the remote values the test gave
// (before StartSdk) are loaded from the start.
class MechanismTest : public ::Testing::FrameworkTest {
protected:
    // Static state left by an earlier test is cleared first; then the types and an empty
    // configuration are put in place, because Core::Initialize, called later in StartSdk, needs
    // them.
    MechanismTest()
    {
        ScriptedCrossPromo::available = {};
        ScriptedCrossPromo::plainRewarded = false;
        ScriptedCrossPromo::given.clear();
        ScriptedRemote::values.clear();
        Journal().clear();
        Mirvalen::RegisterServiceTypes(Registry());
        RegisterMechanismDoubles(Registry());
        directory.Write(Platform::Application::ResourcesPath() / Mirvalen::ConfigTools::RelativeConfigPath, "{}");
        TWSDK::Reset();
    }
    ~MechanismTest() override
    {
        TWSDK::Reset();
        Mirvalen::Core::Reset();
        ScriptedCrossPromo::given.clear();
    }

    // The framework has to be up before the facade starts. An ASSERT leaves this function but not
    // its caller. A second call without Restart() in between would subscribe again and double the
    // facade's entries.
    void StartSdk()
    {
        Mirvalen::Core::Initialize();
        ASSERT_TRUE(Mirvalen::Core::IsInitialized());
        ASSERT_NE(Mirvalen::Core::GetService<Mirvalen::CrossPromo::ICrossPromoService>(), nullptr);
        TWSDK::StartTWSDK();
        ASSERT_NE(TWSDK::Instance(), nullptr);
        // The facade's outcomes, journaled by name.
        const std::vector<std::pair<Platform::Event<>*, const char*>> outcomes = {
            {&TWSDK::InterstitialCloseEvent(), "InterstitialClose"}, {&TWSDK::InterstitialDisplayEvent(), "InterstitialDisplay"},
            {&TWSDK::InterstitialClickEvent(), "InterstitialClick"}, {&TWSDK::InterstitialFailEvent(), "InterstitialFail"},
            {&TWSDK::VideoSuccessEvent(), "VideoSuccess"},           {&TWSDK::VideoCancelEvent(), "VideoCancel"},
            {&TWSDK::VideoFailEvent(), "VideoFail"},                 {&TWSDK::VideoDisplayEvent(), "VideoDisplay"},
            {&TWSDK::VideoClickEvent(), "VideoClick"},               {&TWSDK::BannerDisplayEvent(), "BannerDisplay"}};
        for (const auto& [event, name] : outcomes) {
            heard.emplace_back(*event, [name = std::string(name)] { Journal().push_back(name); });
        }
    }
    // A fresh run of the application inside the test: the facade's object gone, the framework and doubles reset.
    void Restart()
    {
        // The check allows Restart() as the first step of a test, when there is no facade yet. The
        // frame runs before anything is reset, so the destruction happens within the old run.
        if (auto* sdk = TWSDK::Instance()) Platform::Destroy(sdk->GetGameObject());
        pump.Frame();
        heard.clear();
        TWSDK::Reset();
        Mirvalen::Core::Reset();
        // plainRewarded and the remote values are not reset here; a test that needs others sets
        // them again, as StartWith does for the values.
        ScriptedCrossPromo::available = {};
        ScriptedCrossPromo::given.clear();
        // Comes last, so that entries made during the teardown do not reach the next run.
        Journal().clear();
    }
    // What happened since the last call.
    std::vector<std::string> Taken()
    {
        // A moved-from vector is valid but its content is unspecified, hence the explicit clear().
        auto taken = std::move(Journal());
        Journal().clear();
        return taken;
    }
    // Looked up on each call, because the events belong to the service of the current run. The
    // interface is a virtual base, so a static cast down to the double is not possible; the result
    // is null if no such service is found.
    static std::shared_ptr<ScriptedRemote> Remote()
    {
        return std::dynamic_pointer_cast<ScriptedRemote>(
            Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>());
    }

    Mirvalen::Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    ScriptedAdsProvider provider;
    std::vector<Platform::ScopedSubscription> heard;
};

} // namespace Quorvex::Tidewell::Testing
