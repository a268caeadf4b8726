/*
 * Drives the adapter from outside against simulated vendors and checks two records: the events it
 * raises and the calls that reach each vendor's bridge. A test acts on the adapter or plays a
 * network callback, then flushes the bridge and runs a frame, and only after that frame are the
 * adapter's reactions expected. The framework with its local parameters has to be up before an
 * adapter is made, and listening starts after that, so raises during start-up go unrecorded. Both
 * records pile up until they are taken or cleared, so most expectations compare complete lists,
 * where an extra, missing or reordered entry fails.
 */
#include "sdk/ads/iron_source_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/ad_quality_platform.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/device_memory.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/moloco_privacy.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/sdk_test_fixture.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::Consent::Testing::CallLog;
using Platform::Vendors::IMediationListener;
using Platform::Vendors::MediationPlatform;
using Strings = std::vector<std::string>;

// StartAdapter is StartFramework followed by MakeAdapter. Tests that need a network which has not
// started yet, or several adapters over one framework, call the parts themselves.
class IronSourceProviderTest : public Testing::SdkTest {
protected:
    IronSourceProviderTest()
    {
        // Uploads of the impressions the shows make are refused on the loopback interface.
        AdImpressionTracker::SetServerAddress("http://127.0.0.1:9");
    }
    // The server address is static and outlives the fixture, so it is put back here; otherwise
    // later tests in the same process would still upload to the loopback address.
    ~IronSourceProviderTest() override { AdImpressionTracker::SetServerAddress(AdImpressionTracker::DefaultServerAddress); }

    // The adapter started over the simulated network with these local SDK parameters, the network's start reported.
    IronSourceProvider& StartAdapter(bool autoCaching = false, Testing::LocalValues local = {})
    {
        StartFramework(std::move(local));
        return MakeAdapter(autoCaching);
    }
    void StartFramework(Testing::LocalValues local = {})
    {
        // The app key goes in after the caller's own parameters and before the configuration is
        // written. It comes back in the expected calls as init(app-key) and in the ad-quality
        // SDK's initialize.
        local.emplace_back("IronSource_id", "app-key");
        WriteLocalConfiguration(local);
        Configure(Mirvalen::Consent::Testing::TwoViews);
        Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        TWSDK::StartTWSDK();
    }
    IronSourceProvider& MakeAdapter(bool autoCaching = false)
    {
        auto& object = Platform::GameObject::Create(IronSourceProvider::ObjectName);
        auto& adapter = object.AddComponent<IronSourceProvider>();
        // Consent is set before Initialize because the start passes it on: the expected start
        // calls hold setConsent(true) ahead of init.
        adapter.SetConsent(true);
        adapter.Initialize(autoCaching);
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // yields a reference. A start that never comes is recorded as a failure and the test runs
        // on.
        EXPECT_TRUE(PumpUntil([&] { return adapter.IronSourceInitialized(); }));
        Deliver();
        return adapter;
    }
    // Every answer the network has on its way reaches the adapter, and one frame runs.
    void Deliver()
    {
        // The order matters: the flush makes the network's callbacks arrive, and the frame then
        // lets the main thread handle them. A request the adapter makes during that frame is
        // answered by the next Deliver at the earliest, which is why some tests call it twice in a
        // row.
        Network().Bridge().Flush();
        pump.Frame();
    }
    static MediationPlatform& Network() { return MediationPlatform::Agent(); }
    static std::size_t Count(const std::string& method)
    {
        // Counts the whole log since it was last cleared, so a test that has already caused such
        // calls must compare with an earlier count.
        const auto methods = Network().Bridge().Methods();
        return static_cast<std::size_t>(std::count(methods.begin(), methods.end(), method));
    }
    // Seconds of real time until the adapter asks the network for the next interstitial.
    double SecondsUntilNextLoad()
    {
        // The count at entry is the baseline: a load asked for before this call is not seen. Call
        // it right after the Deliver that brings the failed answer, because the retry's wait
        // begins there.
        const std::size_t loads = Count("loadInterstitial");
        const double start = Platform::Time::RealtimeSinceStartup();
        while (Count("loadInterstitial") == loads) {
            // Gives up after 10 s with -1, so a retry that never comes fails the comparison
            // instead of hanging the test. With frames of 0.01 s the result can run about one
            // frame over the true delay, which the callers' tolerance of 0.03 covers.
            if (Platform::Time::RealtimeSinceStartup() - start > 10.0) return -1.0;
            pump.Frame(0.01);
        }
        return Platform::Time::RealtimeSinceStartup() - start;
    }
    // The named events of the adapter, each raise appended as its name (with its text argument, if any).
    void Listen(IronSourceProvider& adapter)
    {
        // Raises of different events land in one list, so their order relative to each other is
        // checked too. The two video-cached events and the video click are not subscribed, and a
        // test that expects an empty list says nothing about them.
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
    // Hands over the list and leaves it empty, so each expectation covers just what was raised
    // since the previous take. Calling it without using the result discards the raises of a
    // preparation step.
    Strings TakeRaised() { return std::exchange(raised, {}); }

    Strings raised;
    // The handlers append to `raised` through the captured fixture. Members are destroyed in
    // reverse order, so declaring the subscriptions last ends them before the list they write to
    // is gone.
    std::vector<Platform::ScopedSubscription> heard;
};

// The complete log is compared, so the order is part of the contract: segment, listener, consent
// and user id all precede init. The third segment has a name but no value and must not appear in
// the segment at all.
TEST_F(IronSourceProviderTest, TheNetworkStartsWithConsentUserIdSwitchesAndKeyInOrder)
{
    // Stored before the adapter starts, because the segment is built during the start and is the
    // first call in the log.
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
    StartFramework();
    // A delay of 60 s keeps the start report outstanding for the whole test. MakeAdapter cannot be
    // used here, since it waits for that report.
    Network().Configure({.initializeDelayMilliseconds = 60'000});
    auto& adapter = Platform::GameObject::Create(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
    adapter.Initialize(true);
    // Drops the calls Initialize itself made, so the empty log below proves that none of the five
    // requests got through, nor the automatic caching asked for in Initialize.
    Network().Bridge().ClearCalls();
    EXPECT_FALSE(adapter.IsInterstitialReady("LEVEL_END"));
    EXPECT_FALSE(adapter.IsVideoAvailable("VIDEO_FOR_COINS"));
    adapter.ShowAdWithLocation("LEVEL_END");
    adapter.ShowVideo("VIDEO_FOR_COINS");
    adapter.StartCachingInterstitial();
    pump.Frames(3);
    EXPECT_EQ(Network().Bridge().Methods(), Strings{});
    // Discards the start report that is still pending, so it is not delivered after the test.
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
    // The refused call must not replace the remembered placement either: the display event below
    // still carries LEVEL_END.
    adapter.ShowAdWithLocation("LEVEL_RESTART");
    EXPECT_EQ(Count("showInterstitial"), 1u) << "a show while showing does nothing";
    EXPECT_TRUE(adapter.IsAdShowed());
    EXPECT_EQ(TakeRaised(), Strings{}) << "and raises nothing";
    // The opening and the close are handled in one frame. The load that the close triggers is
    // asked for in that same frame, after the flush, so its "Cached" needs the second Deliver.
    Deliver();
    // The close ends the show and asks for the next interstitial, which the network fills.
    EXPECT_EQ(TakeRaised(), (Strings{"Display:LEVEL_END", "EndOfAd", "Request"}));
    EXPECT_FALSE(adapter.IsAdShowed());
    Deliver();
    EXPECT_EQ(TakeRaised(), Strings{"Cached"});

    const std::size_t loads = Count("loadInterstitial");
    // Both callbacks end a show, but none is in progress now. If they were not ignored, each would
    // raise an end or failure event and ask for another load on top of the one already filled.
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
    // A failed show raises neither a display nor an end of ad, only the failure, and then asks for
    // the next interstitial as a close does.
    EXPECT_EQ(TakeRaised(), (Strings{"AdFail", "Request"}));
    EXPECT_FALSE(adapter.IsAdShowed());
}

TEST_F(IronSourceProviderTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessResetsThem)
{
    auto& adapter = StartAdapter();
    // The scripted answers are used up in order: the first by the load asked for here, the next
    // three by the retries, and the last by the load that follows the show's close.
    for (int i = 0; i < 3; ++i) Network().ScriptInterstitialLoad({.fill = false});
    Network().ScriptInterstitialLoad({.fill = true});
    Network().ScriptInterstitialLoad({.fill = false});
    adapter.StartCachingInterstitial();
    Deliver();
    // The delay is 2^(n/2) with n counting the failures in a row: n = 1 gives 1.414 s, n = 2 gives
    // 2 s and n = 3 gives 2.828 s.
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
    // Had the fill not reset the count, this would be the fourth failure, with a delay of 2^(4/2)
    // = 4 s.
    EXPECT_NEAR(SecondsUntilNextLoad(), 1.414, 0.03) << "the success started the series again";
}

TEST_F(IronSourceProviderTest, ALoadThatNeverAnswersIsForgottenAfterFiveSeconds)
{
    auto& adapter = StartAdapter();
    Network().ScriptInterstitialLoad({.answers = false});
    adapter.StartCachingInterstitial();
    // The two calls straddle ResetAdsCacheTime. At 4.9 s the open request still blocks a new one;
    // at 4.9 + 0.2 = 5.1 s it counts as lost and the load is asked for again. No failure ever
    // arrives, so no retry is running that could add a load of its own.
    pump.AdvanceSeconds(4.9);
    adapter.StartCachingInterstitial();
    EXPECT_EQ(Count("loadInterstitial"), 1u);
    pump.AdvanceSeconds(0.2);
    adapter.StartCachingInterstitial();
    EXPECT_EQ(Count("loadInterstitial"), 2u);
}


TEST_F(IronSourceProviderTest, TheRewardDecisionFallsOneSecondAfterTheClose)
{
    // One adapter plays all rows in turn, so the order of the rows tests something too: the third
    // row can end in a cancel only if the reward of the two before it was cleared. A canceled
    // video counts as showed as well, giving 1 and 1, while a failed show counts as neither.
    struct Row {
        const char* name;
        Platform::Vendors::RewardedPlay play;
        // Seconds after the close at which a late reward arrives; negative: none besides the play's own.
        double lateReward;
        Strings outcome;
        int showed;
        int canceled;
    };
    const std::vector<Row> rows = {
        {"reward before the close", {.rewarded = true}, -1, {"VideoSuccess"}, 1, 0},
        {"reward 0.5 s after the close", {.rewarded = false}, 0.5, {"VideoSuccess"}, 1, 0},
        {"no reward", {.rewarded = false}, -1, {"VideoCanceled"}, 1, 1},
        {"reward 1.2 s after the close is too late", {.rewarded = false}, 1.2, {"VideoCanceled"}, 1, 1},
        {"the network fails to show", {.showFails = true}, -1, {"VideoFail:VIDEO_FOR_COINS"}, 0, 0},
    };
    auto& adapter = StartAdapter();
    Listen(adapter);
    const auto settings = Platform::StoredSettings::Current();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both counters are removed before each row, so the expected 0 or 1 belongs to this show
        // alone.
        settings->DeleteKey(IronSourceProvider::ShowedVideoKey);
        settings->DeleteKey(IronSourceProvider::CanceledVideoKey);
        ASSERT_TRUE(adapter.IsVideoAvailable("VIDEO_FOR_COINS"));
        Network().ScriptRewardedPlay(row.play);
        adapter.ShowVideo("VIDEO_FOR_COINS");
        EXPECT_EQ(TakeRaised(), Strings{"VideoRequest"});
        EXPECT_EQ(adapter.IsVideoShowed(), true);
        Deliver();
        // The flag means a show in progress: it is set as soon as ShowVideo returns and falls at
        // the close, a second before the outcome is known.
        EXPECT_FALSE(adapter.IsVideoShowed());
        Strings shown = TakeRaised();
        // A failed show has no close to wait for, so its outcome is already in the list taken
        // after Deliver. The other rows must hold just the display at this point.
        if (!row.play.showFails) {
            EXPECT_EQ(shown, Strings{"VideoDisplay:VIDEO_FOR_COINS"}) << "no outcome at the close itself";
            if (row.lateReward >= 0) {
                pump.AdvanceSeconds(row.lateReward);
                Network().Simulate([](IMediationListener& listener) { listener.onRewardedVideoAdRewarded("coins"); });
                Deliver();
            }
            // Brings the time since the close just past the one-second decision. With no late
            // reward the maximum turns -1 into 0 and the wait is 1.05 s; with a reward at 0.5 s
            // the remaining wait is 0.55 s.
            pump.AdvanceSeconds(1.05 - std::max(0.0, row.lateReward));
            shown = TakeRaised();
        }
        EXPECT_EQ(shown, row.outcome);
        EXPECT_EQ(settings->GetInt(IronSourceProvider::ShowedVideoKey, 0), row.showed);
        EXPECT_EQ(settings->GetInt(IronSourceProvider::CanceledVideoKey, 0), row.canceled);
        pump.AdvanceSeconds(1.0);
        EXPECT_EQ(TakeRaised(), Strings{}) << "one outcome per show";
    }
}

TEST_F(IronSourceProviderTest, NoVideoFailsAtTheEndOfTheFrameWithoutShowingOrCounting)
{
    Network().Configure({.rewardedAvailable = false});
    auto& adapter = StartAdapter();
    Listen(adapter);
    Network().Bridge().ClearCalls();
    // The failure is put off to the end of the frame, so a caller never gets it while still inside
    // ShowVideo. No video request event is raised on this path.
    adapter.ShowVideo("VIDEO_FOR_COINS");
    EXPECT_EQ(TakeRaised(), Strings{}) << "never inside the call";
    pump.Frame();
    EXPECT_EQ(TakeRaised(), Strings{"VideoFail:VIDEO_FOR_COINS"});
    EXPECT_EQ(Count("showRewardedVideo"), 0u);
    // Checks for the key rather than its value, since reading with a default of 0 could not tell
    // an unwritten counter from a stored zero.
    EXPECT_FALSE(Platform::StoredSettings::Current()->HasKey(IronSourceProvider::ShowedVideoKey));
}

TEST_F(IronSourceProviderTest, BannerFlagsFollowWishLoadAndHide)
{
    // `raised` and `calls` are compared separately, so a row fixes the order within each list but
    // not between events and network calls.
    struct Row {
        const char* name;
        std::function<void(IronSourceProvider&)> act;
        Strings raised;
        Strings calls;
    };
    const auto show = [](IronSourceProvider& a) { a.ShowBanner(); };
    const std::vector<Row> rows = {
        {"a wanted banner loads and is shown twice",
         show,
         {"BannerShow", "BannerShow"},
         {"loadBanner(SMART, BOTTOM)"}},
        {"two wishes within 5 s load once",
         [](IronSourceProvider& a) {
             a.ShowBanner();
             a.ShowBanner();
         },
         {"BannerShow", "BannerShow"},
         {"loadBanner(SMART, BOTTOM)"}},
        {"a hide while loading cancels the wish: shown once, then hidden at once",
         [](IronSourceProvider& a) {
             a.ShowBanner();
             a.HideBanner();
         },
         {"BannerShow", "BannerHide"},
         {"loadBanner(SMART, BOTTOM)", "hideBanner()"}},
        {"a failed load while wanted loads again at the end of the frame",
         [](IronSourceProvider& a) {
             // Only one load is scripted to fail, so the reload that the adapter makes by itself
             // is filled.
             Network().ScriptBannerLoad({.fill = false});
             a.ShowBanner();
         },
         {"BannerNotShown", "BannerShow", "BannerShow"},
         {"loadBanner(SMART, BOTTOM)", "destroyBanner()", "loadBanner(SMART, BOTTOM)"}},
    };
    StartFramework();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework stays up for all rows, while the network is reset before each new adapter,
        // so that no call, script or loaded banner of the previous row carries over.
        Network().Reset();
        auto& adapter = MakeAdapter();
        Listen(adapter);
        Network().Bridge().ClearCalls();
        row.act(adapter);
        Deliver();
        // The second Deliver brings the answer to the reload in the failure row, which was asked
        // for during the first one.
        Deliver();
        EXPECT_EQ(TakeRaised(), row.raised);
        EXPECT_EQ(CallLog(Network().Bridge()), row.calls);
        // The subscriptions end before the adapter that owns the events is destroyed, so nothing
        // raised during its teardown can slip into the next row's list.
        heard.clear();
        Platform::Destroy(adapter.GetGameObject());
        pump.Frame();
    }
}

TEST_F(IronSourceProviderTest, ALoadedBannerIsShownAtOnceHiddenAndClickedThroughTheNetwork)
{
    auto& adapter = StartAdapter();
    Listen(adapter);
    adapter.ShowBanner();
    Deliver();
    adapter.HideBanner();
    Deliver();
    TakeRaised();
    Network().Bridge().ClearCalls();
    adapter.ShowBanner();
    // Hiding keeps the loaded banner, so the second wish needs no load: one displayBanner call,
    // and the event is raised inside ShowBanner, before any frame runs. A first wish instead
    // raises nothing until its load is answered.
    EXPECT_EQ(TakeRaised(), Strings{"BannerShow"});
    EXPECT_EQ(CallLog(Network().Bridge()), Strings{"displayBanner()"});
    Network().Simulate([](IMediationListener& listener) { listener.onBannerAdClicked(); });
    Deliver();
    // The click's text is the mediation name, not a placement.
    EXPECT_EQ(TakeRaised(), Strings{"BannerClick:IronSource"});
}

TEST_F(IronSourceProviderTest, BannerLoadsWaitForTheNetworksStartOneSecondAtATime)
{
    StartFramework();
    Network().Configure({.initializeDelayMilliseconds = 60'000});
    auto& adapter = Platform::GameObject::Create(IronSourceProvider::ObjectName).AddComponent<IronSourceProvider>();
    adapter.Initialize(false);
    adapter.ShowBanner();
    // Long enough for two of the one-second retries to pass while the network has still not
    // started.
    pump.AdvanceSeconds(2.5);
    EXPECT_EQ(Count("loadBanner"), 0u);
    // The delayed report is thrown away and the completion is played by hand, so the test need not
    // run through the 60 s.
    Network().Bridge().DropWaiting();
    Network().Simulate([](IMediationListener& listener) { listener.onSdkInitializationCompleted(); });
    Network().Bridge().Flush();
    pump.Frame();
    ASSERT_TRUE(adapter.IronSourceInitialized());
    pump.AdvanceSeconds(1.0);
    // Exactly one load: the waiting retries do not pile up into several once the start is
    // reported.
    EXPECT_EQ(Count("loadBanner"), 1u) << "the pending retry loads once the network has started";
}

TEST_F(IronSourceProviderTest, EveryConsentDecisionOfTheRunReachesEveryAdNetwork)
{
    auto& adapter = StartAdapter();
    Network().Bridge().ClearCalls();
    Platform::Vendors::AdQualityPlatform::Simulated().Bridge().ClearCalls();
    Platform::Vendors::MolocoPrivacy::getInstance().Bridge().ClearCalls();
    // The adapter starts with consent, so the withdrawal comes first and both rounds are real
    // changes of the state.
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "withdrawn");
        Device().Configure({.decisions = {{IronSourceProvider::UsercentricsTemplateId, granted}}});
        Await(consent->AskForConsentAsync(Mirvalen::Consent::ConsentType::Legal));
        EXPECT_EQ(adapter.HasConsent(), granted);
        const std::string flag = granted ? "true" : "false";
        // The do_not_sell value is the inverse of the consent: a withdrawal sends
        // setConsent(false) with do_not_sell true. The logs are cleared after each round, so a
        // decision applied twice would fail here.
        EXPECT_EQ(CallLog(Network().Bridge()),
                  (Strings{"setConsent(" + flag + ")", std::string("setMetaData(do_not_sell, ") + (granted ? "false" : "true") + ")"}));
        EXPECT_EQ(CallLog(Platform::Vendors::AdQualityPlatform::Simulated().Bridge()),
                  (Strings{"getInstance()", "setUserConsent(" + flag + ")"}));
        EXPECT_EQ(Platform::Vendors::MolocoPrivacy::getInstance().Bridge().Calls().size(), 1u);
        Network().Bridge().ClearCalls();
        Platform::Vendors::AdQualityPlatform::Simulated().Bridge().ClearCalls();
        Platform::Vendors::MolocoPrivacy::getInstance().Bridge().ClearCalls();
    }
}

TEST_F(IronSourceProviderTest, AnImpressionWithRevenueReachesTrackerAnalyticsAndAttributionOnTheMainThread)
{
    struct Row {
        const char* name;
        std::optional<double> revenue;
        const char* disableTracker;
        // `queued` is the tracker's queue length after the frame, while `reported` covers
        // analytics and attribution together. They are separate because the switch empties the
        // first without touching the second.
        std::size_t queued;
        bool reported;
    };
    const std::vector<Row> rows = {
        {"with revenue", 0.25, "", 1, true},
        {"without revenue: nothing at all", std::nullopt, "", 0, false},
        {"the switch stops only the tracker", 0.25, "TRUE", 0, true},
        {"the switch compares exactly", 0.25, "true", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The switch is a local parameter of the framework, so each row starts the SDK anew
        // instead of sharing one adapter.
        auto& adapter = StartAdapter(false, {{"TWSDK_DISABLE_SENDING_IMPRESSION_DATA_IS", row.disableTracker}});
        auto& analytics = Platform::Vendors::AnalyticsPlatform::getInstance().Bridge();
        auto& attribution = Platform::Vendors::AttributionPlatform::getInstance().Bridge();
        analytics.ClearCalls();
        attribution.ClearCalls();
        Network().Simulate([revenue = row.revenue](IMediationListener& listener) {
            listener.onImpressionDataReady({.revenue = revenue,
                                            .adNetwork = "unityads",
                                            .adUnit = "rewarded_video",
                                            .placement = "VIDEO_FOR_COINS",
                                            .instanceName = "Bidding",
                                            .allData = {{"auctionId", std::string("a1")}}});
        });
        // Flush alone rather than Deliver, which would also run the frame and hide the moment when
        // the impression has arrived but is not yet handled.
        Network().Bridge().Flush();
        // Delivered on the network's thread, it waits for the main thread.
        EXPECT_EQ(adapter.ImpressionTracker()->QueuedImpressions().size(), 0u);
        pump.Frame();
        EXPECT_EQ(adapter.ImpressionTracker()->QueuedImpressions().size(), row.queued);
        Strings reports;
        // Other calls in the two logs are skipped by their prefix. Analytics is read first, so the
        // order of the reports comes from these loops and does not show which vendor was called
        // first.
        for (const auto& call : CallLog(analytics)) {
            if (call.starts_with("logEvent(ad_impression")) reports.push_back(call);
        }
        for (const auto& call : CallLog(attribution)) {
            if (call.starts_with("logAdRevenue")) reports.push_back(call);
        }
        if (row.reported) {
            // The two reports name the ad unit differently: analytics gets the placement,
            // attribution the instance name "Bidding".
            EXPECT_EQ(reports, (Strings{"logEvent(ad_impression, putString ad_platform=ironSource, putString "
                                        "ad_source=unityads, putString ad_format=rewarded_video, putString "
                                        "ad_unit_name=VIDEO_FOR_COINS, putString currency=USD, putDouble value=0.25)",
                                        "logAdRevenue(unityads, IronSource, 0.25, USD, ad_format=rewarded_video, "
                                        "ad_unit_name=Bidding)"}));
        } else {
            EXPECT_EQ(reports, Strings{});
        }
        // Undoes the whole start before the next row repeats it. Without this, recorded calls,
        // stored settings and the old adapter would still be around when the next one starts.
        Stop();
        TWSDK::Reset();
        Platform::Vendors::ResetSimulatedVendors();
        Platform::StoredSettings::Current()->DeleteAll();
        Platform::Destroy(adapter.GetGameObject());
        pump.Frame();
    }
}

} // namespace
} // namespace Quorvex::Tidewell
