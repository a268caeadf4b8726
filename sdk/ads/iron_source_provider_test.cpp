#include "sdk/ads/iron_source_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/ad_quality_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/device_memory.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/sdk_test_fixture.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::Consent::Testing::CallLog;
using Platform::Vendors::IMediationListener;
using Platform::Vendors::MediationPlatform;
using Strings = std::vector<std::string>;

class IronSourceProviderTest : public Testing::SdkTest {
protected:
    IronSourceProviderTest()
    {
        // Uploads of the impressions the shows make are refused on the loopback interface.
        AdImpressionTracker::SetServerAddress("http://127.0.0.1:9");
    }
    ~IronSourceProviderTest() override { AdImpressionTracker::SetServerAddress(AdImpressionTracker::DefaultServerAddress); }

    // The adapter started over the simulated network with these local SDK parameters, the network's start reported.
    IronSourceProvider& StartAdapter(bool autoCaching = false, Testing::LocalValues local = {})
    {
        local.emplace_back("IronSource_id", "app-key");
        WriteLocalConfiguration(local);
        Configure(Mirvalen::Consent::Testing::TwoViews);
        Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        TWSDK::StartTWSDK();
        auto& object = Platform::GameObject::Create(IronSourceProvider::ObjectName);
        auto& adapter = object.AddComponent<IronSourceProvider>();
        adapter.SetConsent(true);
        adapter.Initialize(autoCaching);
        EXPECT_TRUE(PumpUntil([&] { return adapter.IronSourceInitialized(); }));
        Deliver();
        return adapter;
    }
    // Every answer the network has on its way reaches the adapter, and one frame runs.
    void Deliver()
    {
        Network().Bridge().Flush();
        pump.Frame();
    }
    static MediationPlatform& Network() { return MediationPlatform::Agent(); }
    static std::size_t Count(const std::string& method)
    {
        const auto methods = Network().Bridge().Methods();
        return static_cast<std::size_t>(std::count(methods.begin(), methods.end(), method));
    }
    // Seconds of real time until the adapter asks the network for the next interstitial.
    double SecondsUntilNextLoad()
    {
        const std::size_t loads = Count("loadInterstitial");
        const double start = Platform::Time::RealtimeSinceStartup();
        while (Count("loadInterstitial") == loads) {
            if (Platform::Time::RealtimeSinceStartup() - start > 10.0) return -1.0;
            pump.Frame(0.01);
        }
        return Platform::Time::RealtimeSinceStartup() - start;
    }
    // The named events of the adapter, each raise appended as its name (with its text argument, if any).
    void Listen(IronSourceProvider& adapter)
    {
        const auto plain = [this](Platform::Event<>& event, std::string name) {
            heard.emplace_back(event, [this, name] { raised.push_back(name); });
        };
        const auto text = [this](Platform::Event<const std::string&>& event, std::string name) {
            heard.emplace_back(event, [this, name](const std::string& value) { raised.push_back(name + ":" + value); });
        };
        plain(adapter.AdFailEvent(), "AdFail");
        plain(adapter.EndOfAdEvent(), "EndOfAd");
        plain(adapter.InterstitialCachedSuccessfulEvent(), "Cached");
        plain(adapter.InterstitialCachedFailEvent(), "CacheFail");
        text(adapter.InterstitialDisplayEvent(), "Display");
        plain(adapter.InterstitialClickedEvent(), "Clicked");
        plain(adapter.GetInterstitialRequestEvent(), "Request");
        plain(adapter.VideoSuccessEvent(), "VideoSuccess");
        plain(adapter.VideoCanceledEvent(), "VideoCanceled");
        text(adapter.VideoFailEvent(), "VideoFail");
        text(adapter.VideoDisplayEvent(), "VideoDisplay");
        plain(adapter.GetVideoRequestEvent(), "VideoRequest");
        plain(adapter.BannerShowEvent(), "BannerShow");
        plain(adapter.BannerHideEvent(), "BannerHide");
        plain(adapter.BannerIsNotShownEvent(), "BannerNotShown");
        text(adapter.ClickOnBannerEvent(), "BannerClick");
    }
    Strings TakeRaised() { return std::exchange(raised, {}); }

    Strings raised;
    std::vector<Platform::ScopedSubscription> heard;
};

TEST_F(IronSourceProviderTest, TheNetworkStartsWithConsentUserIdSwitchesAndKeyInOrder)
{
    Platform::StoredSettings::Current()->SetString("TWSDK_ad_source", "google-ads_ ua");
    Platform::StoredSettings::Current()->SetInt("TW_HAVE_SUBSCRIPTION", 1);
    StartAdapter(false, {{"IS_TEST_SUITE_ON", "true"},
                         {"IS_NETWORK_CHANGE_STATUS_OFF", "true"},
                         {"ironsource_custom_segment_name_1", "tier"},
                         {"ironsource_custom_segment_value_1", "gold"},
                         {"ironsource_custom_segment_name_2", "tier"},
                         {"ironsource_custom_segment_value_2", "platinum"},
                         {"ironsource_custom_segment_name_3", "empty"}});
    const Strings calls = CallLog(Network().Bridge());
    const std::string memory = std::to_string(Platform::Vendors::DeviceMemory::SystemMemorySize());
    const std::string userId = Platform::Vendors::AttributionPlatform::getInstance().Settings().appsFlyerId;
    // A repeated segment name keeps the later value; "-", "_" and blanks leave the ad source.
    EXPECT_EQ(calls, (Strings{"setSegment(isPaying=1, tier=platinum, RAMMemory=" + memory + ", AdSource=googleadsua)",
                              "setClientSideCallbacks(true)", "setListener(listener)", "setConsent(true)",
                              "setMetaData(do_not_sell, false)", "setUserId(" + userId + ")",
                              "setMetaData(is_test_suite, enable)", "shouldTrackNetworkState(true)",
                              "init(app-key)"}));
    EXPECT_EQ(CallLog(Platform::Vendors::AdQualityPlatform::Simulated().Bridge()),
              (Strings{"getInstance()", "initialize(currentActivity, app-key)", "getInstance()",
                       "setUserConsent(true)"}));
}

TEST_F(IronSourceProviderTest, NothingIsAskedOrShownBeforeTheNetworkReportsItsStart)
{
    WriteLocalConfiguration({{"IronSource_id", "app-key"}});
    Configure(Mirvalen::Consent::Testing::TwoViews);
    Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch({.delivery = {.count = 0}});
    Start();
    Network().Configure({.initializeDelayMilliseconds = 60'000});
    auto& adapter = Platform::GameObject::Create(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
    adapter.Initialize(true);
    Network().Bridge().ClearCalls();
    EXPECT_FALSE(adapter.IsInterstitialReady("LEVEL_END"));
    EXPECT_FALSE(adapter.IsVideoAvailable("VIDEO_FOR_COINS"));
    adapter.ShowAdWithLocation("LEVEL_END");
    adapter.ShowVideo("VIDEO_FOR_COINS");
    adapter.StartCachingInterstitial();
    pump.Frames(3);
    EXPECT_EQ(Network().Bridge().Methods(), Strings{});
    Network().Bridge().DropWaiting();
}

TEST_F(IronSourceProviderTest, InterstitialShowsOnceAtATimeAndOnlyAShowInProgressEnds)
{
    auto& adapter = StartAdapter();
    Listen(adapter);
    adapter.StartCachingInterstitial();
    Deliver();
    EXPECT_EQ(TakeRaised(), (Strings{"Request", "Cached"}));
    ASSERT_TRUE(adapter.IsInterstitialReady("LEVEL_END"));

    adapter.ShowAdWithLocation("LEVEL_END");
    adapter.ShowAdWithLocation("LEVEL_RESTART");
    EXPECT_EQ(Count("showInterstitial"), 1u) << "a show while showing does nothing";
    EXPECT_TRUE(adapter.IsAdShowed());
    EXPECT_EQ(TakeRaised(), Strings{}) << "and raises nothing";
    Deliver();
    // The close ends the show and asks for the next interstitial, which the network fills.
    EXPECT_EQ(TakeRaised(), (Strings{"Display:LEVEL_END", "EndOfAd", "Request"}));
    EXPECT_FALSE(adapter.IsAdShowed());
    Deliver();
    EXPECT_EQ(TakeRaised(), Strings{"Cached"});

    const std::size_t loads = Count("loadInterstitial");
    Network().Simulate([](IMediationListener& listener) { listener.onInterstitialAdClosed(); });
    Network().Simulate([](IMediationListener& listener) { listener.onInterstitialAdShowFailed("late"); });
    Deliver();
    EXPECT_EQ(TakeRaised(), Strings{}) << "a close or failure without a show raises nothing";
    EXPECT_EQ(Count("loadInterstitial"), loads) << "and loads nothing";

    Network().Simulate([](IMediationListener& listener) { listener.onInterstitialAdClicked(); });
    Deliver();
    EXPECT_EQ(TakeRaised(), Strings{"Clicked"});
}

TEST_F(IronSourceProviderTest, AFailedShowEndsTheShowAndLoadsAgain)
{
    auto& adapter = StartAdapter();
    Listen(adapter);
    adapter.StartCachingInterstitial();
    Deliver();
    TakeRaised();
    Network().ScriptInterstitialShowFailure();
    adapter.ShowAdWithLocation("LEVEL_END");
    Deliver();
    EXPECT_EQ(TakeRaised(), (Strings{"AdFail", "Request"}));
    EXPECT_FALSE(adapter.IsAdShowed());
}

TEST_F(IronSourceProviderTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessResetsThem)
{
    auto& adapter = StartAdapter();
    for (int i = 0; i < 3; ++i) Network().ScriptInterstitialLoad({.fill = false});
    Network().ScriptInterstitialLoad({.fill = true});
    Network().ScriptInterstitialLoad({.fill = false});
    adapter.StartCachingInterstitial();
    Deliver();
    EXPECT_NEAR(SecondsUntilNextLoad(), 1.414, 0.03);
    Deliver();
    EXPECT_NEAR(SecondsUntilNextLoad(), 2.0, 0.03);
    Deliver();
    EXPECT_NEAR(SecondsUntilNextLoad(), 2.828, 0.03);
    Deliver();
    ASSERT_TRUE(adapter.IsInterstitialReady("LEVEL_END")) << "the fourth load filled";
    adapter.ShowAdWithLocation("LEVEL_END");
    Deliver();  // closed: the next load fails
    Deliver();
    EXPECT_NEAR(SecondsUntilNextLoad(), 1.414, 0.03) << "the success started the series again";
}

TEST_F(IronSourceProviderTest, ALoadThatNeverAnswersIsForgottenAfterFiveSeconds)
{
    auto& adapter = StartAdapter();
    Network().ScriptInterstitialLoad({.answers = false});
    adapter.StartCachingInterstitial();
    pump.AdvanceSeconds(4.9);
    adapter.StartCachingInterstitial();
    EXPECT_EQ(Count("loadInterstitial"), 1u);
    pump.AdvanceSeconds(0.2);
    adapter.StartCachingInterstitial();
    EXPECT_EQ(Count("loadInterstitial"), 2u);
}

} // namespace
} // namespace Quorvex::Tidewell
