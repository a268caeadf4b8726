/*
 * Checks the banner mechanism from the game's side: requests go mostly through the facade, and the
 * results are read from one ScreenLog. Both the scripted cross-promotion ads and the recording
 * mediation adapter append to that log, so the order of shows and hides across the two sources can
 * be compared directly. A test usually runs StartAds first, then sets the remote values with
 * Banners and opens ad units with AllowCrossPromo, and then asks for a banner. The fakes raise no
 * events by themselves. Reports from an ad or an adapter are raised by hand in the tests, and time
 * passes through the fixture's pump.
 */
#include "sdk/ads/banner_mechanism.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/cross_promo_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/culture_info.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/ads/ads_provider.h"
#include "sdk/consent/sdk_consent_handler.h"
#include "sdk/sdk_test_fixture.h"
#include "testing/log_capture.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::CrossPromo::AdUnit;
using Mirvalen::CrossPromo::IAd;
using Strings = std::vector<std::string>;

// What reached the screen, in order: "mediation show", "mediation hide", "<ad> show", "<ad> hide", "<ad> destroy".
struct ScreenLog {
    Strings entries;
    // Only the shows, by source: "mediation" or the ad's name.
    Strings Shows() const
    {
        // The source is everything before the last space and the action everything after it: "cp1
        // show" yields "cp1", while "cp1 hide" and "cp1 destroy" are skipped.
        Strings shows;
        for (const auto& entry : entries) {
            const auto space = entry.rfind(' ');
            if (entry.substr(space + 1) == "show") shows.push_back(entry.substr(0, space));
        }
        return shows;
    }
};

// An ad that records its calls. Show and Hide do not raise Shown or Hidden, so a test decides when
// the report arrives and on which thread.
class TestAd final : public IAd {
public:
    TestAd(std::string name, ScreenLog& log) : name(std::move(name)), log(log) {}
    Platform::Event<>& Shown() override { return shown; }
    Platform::Event<>& Hidden() override { return hidden; }
    Platform::Event<>& ShowFailed() override { return showFailed; }
    Platform::Event<>& Clicked() override { return clicked; }
    void Show() override { log.entries.push_back(name + " show"); }
    void Click() override {}
    void Hide() override { log.entries.push_back(name + " hide"); }
    void Destroy() override { log.entries.push_back(name + " destroy"); }
    void Impress() override {}

    const std::string name;

private:
    // Held by reference, so the log has to outlive any call on the ad. The fixture drops its
    // scripted ads before its log goes away.
    ScreenLog& log;
    Platform::Event<> shown, hidden, showFailed, clicked;
};

// The cross-promotion service as the SDK reaches it: hands out the test's ads of each unit, named "<unit><n>".
class TestCrossPromo final : public Mirvalen::CoreService, public Mirvalen::CrossPromo::ICrossPromoService {
public:
    // The test's side of the service. It is static because the registry is given the service's
    // type and not an object, so a test has no instance to configure.
    struct Script {
        std::map<AdUnit, bool> available;
        // Every ad handed out, in order and across units. It shares ownership, so a test can still
        // raise an ad's events after the mechanism has let it go.
        std::vector<std::shared_ptr<TestAd>> given;
        ScreenLog* log = nullptr;
    };
    static Script& Current()
    {
        static Script script;
        return script;
    }

    // A unit that was not scripted reads as false, because operator[] inserts a default entry.
    bool IsAdAvailable(AdUnit unit) override { return Current().available[unit]; }
    std::shared_ptr<IAd> GetAd(AdUnit unit) override
    {
        auto& script = Current();
        // Null is how the service says it has no ad. Tests reach this path by leaving a unit
        // unavailable, which is the state at the start of each test.
        if (!script.available[unit] || script.log == nullptr) return nullptr;
        const std::string prefix = unit == AdUnit::Banner ? "cp" : "moregames";
        // The number counts all ads handed out so far, not those of one unit: a banner followed by
        // a page would be "cp1" and "moregames2".
        script.given.push_back(std::make_shared<TestAd>(prefix + std::to_string(script.given.size() + 1), *script.log));
        return script.given.back();
    }

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

// A mediation adapter that only tells the screen what it was asked.
class TestAdapter final : public IAdsProvider {
public:
    explicit TestAdapter(ScreenLog& log) : log(log) {}
    Platform::Event<>& AdFailEvent() override { return none; }
    Platform::Event<>& EndOfAdEvent() override { return none; }
    Platform::Event<>& InterstitialCachedSuccessfulEvent() override { return none; }
    Platform::Event<>& InterstitialCachedFailEvent() override { return none; }
    Platform::Event<const std::string&>& InterstitialDisplayEvent() override { return placed; }
    Platform::Event<>& InterstitialClickedEvent() override { return none; }
    Platform::Event<>& GetInterstitialRequestEvent() override { return none; }
    Platform::Event<>& VideoCachedSuccessfulEvent() override { return none; }
    Platform::Event<>& VideoCachedFailEvent() override { return none; }
    Platform::Event<const std::string&>& VideoDisplayEvent() override { return placed; }
    Platform::Event<>& VideoSuccessEvent() override { return none; }
    Platform::Event<const std::string&>& VideoFailEvent() override { return placed; }
    Platform::Event<>& VideoCanceledEvent() override { return none; }
    Platform::Event<>& VideoClickEvent() override { return none; }
    Platform::Event<>& GetVideoRequestEvent() override { return none; }
    // The one adapter event with its own object, so that raising it cannot set off handlers of the
    // others. ShowBanner does not raise it; tests do, to imitate the network reporting a banner.
    Platform::Event<>& BannerShowEvent() override { return bannerShow; }
    Platform::Event<>& BannerHideEvent() override { return none; }
    Platform::Event<>& BannerIsNotShownEvent() override { return none; }
    Platform::Event<const std::string&>& ClickOnBannerEvent() override { return placed; }
    void Initialize(bool) override {}
    void SetConsent(bool) override {}
    void StartCachingInterstitial() override {}
    bool IsInterstitialReady(const std::string&) override { return false; }
    void ShowAdWithLocation(const std::string&) override {}
    bool IsVideoAvailable(const std::string&) override { return false; }
    bool IsVideoShowed() override { return false; }
    void ShowVideo(const std::string&) override {}
    void ShowBanner() override { log.entries.push_back("mediation show"); }
    void HideBanner() override { log.entries.push_back("mediation hide"); }

    Platform::Event<> bannerShow;

private:
    ScreenLog& log;
    // One event stands in for all the parameterless ones the tests do not raise, and `placed` does
    // the same for those that carry a string.
    Platform::Event<> none;
    Platform::Event<const std::string&> placed;
};

// The facade started over the framework and the simulated device, its advertisement start run (consent granted),
// and the banner mechanism it made handed the test's adapter instead of the simulated network's.
class BannerMechanismTest : public Testing::SdkTest {
protected:
    BannerMechanismTest()
    {
        // The script is static and outlives a test, so it is cleared before use. The log pointer
        // is set next, since GetAd returns null without it.
        TestCrossPromo::Current() = {};
        TestCrossPromo::Current().log = &screen;
        // Registered in the constructor so that the type is known before a test body starts the
        // framework.
        Registry().Class<TestCrossPromo>("Tests.TestCrossPromo", "Tests").Implements<Mirvalen::ICoreService>();
    }
    ~BannerMechanismTest() override
    {
        // One test switches the process-wide culture to a comma-decimal one; putting it back here
        // keeps that from leaking into later tests, even when the test stops early.
        Mirvalen::Utility::CultureInfo::SetCurrentCulture(Mirvalen::Utility::CultureInfo::InvariantCulture());
        // The scripted ads refer to `screen`, which is destroyed after this body, so they and the
        // log pointer are dropped first.
        TestCrossPromo::Current() = {};
    }

    // Brings the SDK to the state where banners may be shown. A failed ASSERT leaves just this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void StartAds()
    {
        Testing::LocalValues local = Testing::AttributionKeys;
        local.emplace_back("IronSource_id", "app-key");
        WriteLocalConfiguration(local);
        Configure(Mirvalen::Consent::Testing::TwoViews);
        Remote().ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
        TWSDK::StartTWSDK();
        // Both templates are decided as granted before consent is asked for. With one left
        // undecided the advertisement start does not complete, which
        // NothingIsShownBeforeTheAdvertisementStart relies on.
        Device().Configure({.decisions = {{SdkConsentTemplates::Attribution, true}, {SdkConsentTemplates::Mediation, true}}});
        Await(consent->AskForConsentAsync(Mirvalen::Consent::ConsentType::Legal));
        ASSERT_TRUE(PumpUntil([] { return TWSDK::InitializationComplete() && TWSDK::AdsProvider() != nullptr; }));
        banners = BannerMechanism::Instance();
        ASSERT_NE(banners, nullptr);
        ASSERT_EQ(banners->AdsProvider(), TWSDK::AdsProvider()) << "the advertisement start hands the adapter over";
        // Swapped in after the check above, so that from here on mediation shows and hides land in
        // `screen`.
        banners->SetAdsProvider(&adapter);
    }
    // The remote configuration now answers exactly these values.
    void SetRemote(std::vector<Platform::Vendors::RemoteConfigEntry> entries)
    {
        // A marker that differs on every call. Waiting until the facade returns it proves that
        // this fetch has been applied, even if the other values equal the previous ones.
        entries.push_back({"REMOTE_GENERATION", std::to_string(++generation)});
        // Replacing the entries drops keys from earlier calls, so a test cannot pick up a value
        // left over from a previous step.
        Remote().ScriptNextFetch({.replaceEntries = true, .entries = entries});
        remote->FetchRemoteConfig();
        Remote().Bridge().Flush();
        ASSERT_TRUE(PumpUntil([&] { return TWSDK::GetRemoteParameter("REMOTE_GENERATION") == std::to_string(generation); }));
    }
    // Values are passed as text so that tests can supply empty and unreadable ones. They take
    // effect at the next show, which is when the mechanism reads them.
    void Banners(std::string interval, std::string refresh)
    {
        SetRemote({{BannerMechanism::IntervalKey, std::move(interval)}, {BannerMechanism::RefreshTimeKey, std::move(refresh)}});
    }
    void AllowCrossPromo(AdUnit unit) { TestCrossPromo::Current().available[unit] = true; }
    // Indexes all ads handed out, whatever their unit; at() throws if the service has not given
    // that many.
    std::shared_ptr<TestAd> Given(std::size_t index) const { return TestCrossPromo::Current().given.at(index); }
    static Platform::Vendors::RemoteConfigPlatform& Remote() { return Platform::Vendors::RemoteConfigPlatform::getInstance(); }

    ScreenLog screen;
    // Declared after `screen`, to which it keeps a reference, so it is also destroyed before it.
    TestAdapter adapter{screen};
    BannerMechanism* banners = nullptr;
    std::shared_ptr<Mirvalen::Firebase::IFirebaseRemoteConfigService> remote;
    int generation = 0;
};

// One configuration and the sources expected on screen, in order. A null `warning` means the log
// must hold no parse warning at all.
struct TurnRow {
    const char* name;
    const char* interval;
    const char* refresh;
    Strings shows;
    const char* warning; // none: no warning
};

class BannerTurnsTest : public BannerMechanismTest, public ::testing::WithParamInterface<TurnRow> {};

// The turns and the refresh: what reaches the screen during four refresh periods from the game's one request.
TEST_P(BannerTurnsTest, TurnsAndTheRefreshTimerAlternateTheSources)
{
    const TurnRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAds());
    AllowCrossPromo(AdUnit::Banner);
    Banners(row.interval, row.refresh);
    ::Testing::LogCapture log;
    TWSDK::ShowBanner();
    // This stops at 79 s, one second short of the fourth period's end. With a 20 s period the
    // shows start at 0 and just after 20, 40 and 60 s, so a refreshing row has four entries and a
    // fifth show would be an error.
    pump.AdvanceSeconds(4 * 20.0 - 1.0);
    EXPECT_EQ(screen.Shows(), row.shows);
    // Holds for the rows with interval 0 too, where the timer runs without causing a new show.
    EXPECT_TRUE(banners->TimerRunning());
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
    EXPECT_EQ(banners->Count(), static_cast<int>(row.shows.size()));
    // A row without a warning searches for "parse error", which both the interval's and the
    // period's warning contain, so either one would fail the row.
    EXPECT_EQ(log.Contains(Platform::LogType::Warning, row.warning ? row.warning : "parse error"), row.warning != nullptr);
}

// With interval 3, shows 1 and 4 are cross-promotion turns and 2 and 3 are mediation. The fourth
// show gets cp2 because cp1 was already on screen for more than its 20 s. Interval -1 yields no
// cross-promotion turn but still refreshes, unlike 0.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerTurnsTest,
    ::testing::Values(
        TurnRow{"interval_3", "3", "20", {"cp1", "mediation", "mediation", "cp2"}, nullptr},
        TurnRow{"interval_1_takes_a_new_banner_each_period", "1", "20", {"cp1", "cp2", "cp3", "cp4"}, nullptr},
        TurnRow{"interval_0_the_timer_runs_on_without_effect", "0", "20", {"mediation"}, nullptr},
        TurnRow{"nothing_configured", "", "", {"mediation"}, nullptr},
        TurnRow{"a_negative_interval_has_no_turns_but_refreshes", "-1", "20",
                {"mediation", "mediation", "mediation", "mediation"}, nullptr},
        TurnRow{"an_unreadable_interval_means_no_turns", "x3", "20", {"mediation"}, "banner config parse error: "}),
    [](const ::testing::TestParamInfo<TurnRow>& info) { return std::string(info.param.name); });

TEST_F(BannerMechanismTest, TheRefreshPeriodIsReadInvariantlyAndZeroOrAnErrorFallsBack)
{
    struct Row {
        const char* name;
        const char* first;
        const char* second;
        float period;
        bool warns;
    };
    // Each row shows once with `first` and once with `second`, and the period after the second
    // show is checked. All rows run on the same mechanism, so the order matters: the row
    // unreadable from the start has to come before any row that leaves a readable period behind.
    const std::vector<Row> rows = {
        {"unreadable from the start: the default", "abc", "abc", 20.0f, true},
        {"zero means the default", "0", "0", 20.0f, false},
        {"unreadable later: the previous period", "7", "abc", 7.0f, true},
        {"a dot decimal on a comma-decimal device", "20.5", "20.5", 20.5f, false},
        {"empty: the default again", "7", "", 20.0f, false},
        {"blanks around are read", "12", " 12.25 ", 12.25f, false},
    };
    // In this culture the dot groups digits, so a culture-dependent parse of "20.5" would give
    // 205.
    Mirvalen::Utility::CultureInfo::SetCurrentCulture(Mirvalen::Utility::CultureInfo("de-DE"));
    ASSERT_NO_FATAL_FAILURE(StartAds());
    for (const Row& row : rows) {
        Banners("0", row.first);
        TWSDK::ShowBanner();
        TWSDK::HideBanner();
        Banners("0", row.second);
        ::Testing::LogCapture log;
        // The capture opens after the first show, so a warning caused by `first` is not counted
        // for the row.
        TWSDK::ShowBanner();
        EXPECT_FLOAT_EQ(banners->RefreshTimer(), row.period) << row.name;
        EXPECT_EQ(log.Contains(Platform::LogType::Warning, "qarn banner time refresh parse error: "), row.warns) << row.name;
        TWSDK::HideBanner();
    }
    // The period read is the one the refresh keeps: 20.5 s, not 205 or 20.
    Banners("-1", "20.5");
    // Interval -1 is used because 0 would suppress the refresh being timed, and a positive value
    // would bring in cross-promotion turns.
    TWSDK::ShowBanner();
    screen.entries.clear();
    // At 20.4 s a period of 20 would already have refreshed, and at 20.6 s a period of 205 would
    // not have. Silence at the first point and one show at the second leave 20.5.
    pump.AdvanceSeconds(20.4);
    EXPECT_TRUE(screen.Shows().empty());
    pump.AdvanceSeconds(0.2);
    EXPECT_EQ(screen.Shows(), Strings{"mediation"});
}

// A full-screen ad announced by the facade takes the banner away; its outcome event brings it back by itself.
TEST_F(BannerMechanismTest, AFullScreenAdHidesTheBannerAndItsOutcomeBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(StartAds());
    Banners("0", "20");
    // Each of the facade's outcome events must lead back to the banner by itself, so each gets a
    // full round of show, hide and return.
    for (auto* outcome : {&TWSDK::InterstitialCloseEvent(), &TWSDK::InterstitialFailEvent(), &TWSDK::VideoCancelEvent(),
                          &TWSDK::VideoFailEvent(), &TWSDK::VideoSuccessEvent()}) {
        TWSDK::ShowBanner();
        screen.entries.clear();
        banners->FullscreenAdShowed();
        EXPECT_FALSE(BannerMechanism::BannerOnScreen());
        EXPECT_EQ(screen.entries, Strings{"mediation hide"});
        // This request falls while the ad is on screen: it must put nothing up, and must not stop
        // the return that follows the outcome.
        TWSDK::ShowBanner();
        EXPECT_TRUE(screen.Shows().empty()) << "no banner over a full-screen ad";
        (*outcome)();
        EXPECT_EQ(screen.Shows(), Strings{"mediation"});
        EXPECT_TRUE(BannerMechanism::BannerOnScreen());
        EXPECT_FALSE(banners->InterstitialOnScreen());
    }
    // A banner the game no longer wanted stays away.
    TWSDK::HideBanner();
    // The game's own hide came first, so the ad's outcome finds no wanted banner to bring back.
    banners->FullscreenAdShowed();
    screen.entries.clear();
    TWSDK::VideoSuccessEvent()();
    EXPECT_TRUE(screen.Shows().empty());
}

TEST_F(BannerMechanismTest, AQueuedShowHappensOnlyIfTheBannerIsStillWantedWhenTheAdapterComes)
{
    struct Row {
        const char* name;
        // What happens between the queued request and the adapter's arrival. The lambdas capture
        // nothing, so they convert to a plain function pointer.
        void (*meanwhile)(BannerMechanism&);
        bool shown;
    };
    const std::vector<Row> rows = {
        {"still wanted", [](BannerMechanism&) {}, true},
        {"the game hid it", [](BannerMechanism&) { TWSDK::HideBanner(); }, false},
        {"a full-screen ad came", [](BannerMechanism& mechanism) { mechanism.FullscreenAdShowed(); }, false},
    };
    ASSERT_NO_FATAL_FAILURE(StartAds());
    Banners("0", "1000");
    for (const Row& row : rows) {
        // Undoes the previous row, and the order counts. Ending the full-screen ad may bring a
        // wanted banner back, so the hide comes next to forget it, and the adapter is removed last
        // so that this return is not itself queued.
        banners->AfterFullscreenAd();
        TWSDK::HideBanner();
        banners->SetAdsProvider(nullptr);
        // Read after the reset, because the reset may have started a show of its own.
        const int count = banners->Count();
        TWSDK::ShowBanner();
        // Hiding and asking again while the first request still waits must not start a second
        // waiting routine, which would show the banner twice once the adapter comes.
        TWSDK::HideBanner();
        TWSDK::ShowBanner();
        EXPECT_TRUE(banners->BannerQueued()) << row.name;
        row.meanwhile(*banners);
        // Time for two of the one-second polls to find no adapter and go on waiting.
        pump.AdvanceSeconds(2.5);
        screen.entries.clear();
        banners->SetAdsProvider(&adapter);
        // Longer than one poll interval, so at least one poll sees the new adapter and either
        // shows the banner or gives up.
        pump.AdvanceSeconds(1.1);
        EXPECT_FALSE(banners->BannerQueued()) << row.name;
        EXPECT_EQ(screen.Shows(), row.shown ? Strings{"mediation"} : Strings{}) << row.name << ": one routine, one show";
        EXPECT_EQ(BannerMechanism::BannerOnScreen(), row.shown) << row.name;
        // A queued request is counted when it is shown, not when it is made: two requests before
        // the adapter add 1 if the banner appears and 0 if it does not.
        EXPECT_EQ(banners->Count(), count + (row.shown ? 1 : 0)) << row.name;
        // In force, so a full-screen ad takes it away again.
        screen.entries.clear();
        banners->FullscreenAdShowed();
        EXPECT_EQ(screen.entries, row.shown ? Strings{"mediation hide"} : Strings{}) << row.name;
    }
}

// Interval 1 makes every show a cross-promotion turn. The first stretch lasts 12 s, under the 20 s
// period, so cp1 is hidden but kept. The second adds 10 s, and the total of 22 s exceeds the
// period, so cp1 is destroyed and the next show takes cp2.
TEST_F(BannerMechanismTest, ACrossPromotionBannerIsReusedUntilItsTimeOnScreenExceedsThePeriod)
{
    ASSERT_NO_FATAL_FAILURE(StartAds());
    AllowCrossPromo(AdUnit::Banner);
    Banners("1", "20");
    TWSDK::ShowBanner();
    pump.AdvanceSeconds(12.0);
    TWSDK::HideBanner();
    // The total survives the hide, which is what lets the next stretch add to it. The tolerance
    // allows for time being advanced in frames.
    EXPECT_NEAR(banners->QarnBannerTime(), 12.0f, 0.01f);
    TWSDK::ShowBanner();
    pump.AdvanceSeconds(10.0);
    TWSDK::HideBanner();
    EXPECT_EQ(screen.entries, (Strings{"mediation hide", "cp1 show", "mediation hide", "cp1 hide", "mediation hide",
                                       "cp1 hide", "mediation hide", "cp1 show", "mediation hide", "cp1 destroy",
                                       "mediation hide"}));
    EXPECT_EQ(banners->CurrentlyDisplayedCrossPromoBanner(), nullptr);
    // The time belongs to the banner in use, so it starts from zero again once that banner is
    // gone.
    EXPECT_FLOAT_EQ(banners->QarnBannerTime(), 0.0f);
    TWSDK::ShowBanner();
    EXPECT_EQ(screen.Shows().back(), "cp2");
}

// The cross-promotion banner's Shown becomes the facade's BannerDisplayEvent on the main thread; a mediation banner
// reported during a cross-promotion turn is taken away again.
TEST_F(BannerMechanismTest, ShownReportsReachTheFacadeOnTheMainThreadAndCatchBannerHidesAStrayMediationBanner)
{
    ASSERT_NO_FATAL_FAILURE(StartAds());
    AllowCrossPromo(AdUnit::Banner);
    // With interval 2 the first show is a cross-promotion turn and the second a mediation turn, so
    // the test covers both with two requests.
    Banners("2", "20");
    int displays = 0;
    Platform::ScopedSubscription display(TWSDK::BannerDisplayEvent(), [&] { ++displays; });
    TWSDK::ShowBanner();
    auto banner = Given(0);
    std::thread device([&] { banner->Shown()(); });
    // Joined before the check, so the report has certainly been raised. The count can still be 0
    // because the handler waits for the next frame.
    device.join();
    EXPECT_EQ(displays, 0) << "not on the device's thread";
    pump.Frame();
    EXPECT_EQ(displays, 1);

    screen.entries.clear();
    // The adapter reports its banner while cp1 holds the turn, so the mediation banner is hidden
    // and cp1 stays untouched.
    adapter.bannerShow();
    EXPECT_EQ(screen.entries, Strings{"mediation hide"});

    // A report handed over after its banner left the screen speaks for nothing.
    std::thread late([&] { banner->Shown()(); });
    // The report is already queued when the banner is hidden, and the frame after the hide runs
    // it. This shows that it is judged when it is handled, not when it was raised.
    late.join();
    TWSDK::HideBanner();
    pump.Frame();
    // Raised directly on the main thread after the banner left the screen, this one must not be
    // forwarded either.
    banner->Shown()();
    EXPECT_EQ(displays, 1);

    // A mediation turn keeps its banner.
    TWSDK::ShowBanner();
    // Guards the next check: were this a cross-promotion turn, the adapter's report would rightly
    // cause a hide.
    ASSERT_FALSE(banners->QarnOnScreen());
    screen.entries.clear();
    adapter.bannerShow();
    EXPECT_TRUE(screen.entries.empty());
}

TEST_F(BannerMechanismTest, TheMoreGamesPageTakesTheBannerAwayUntilItIsHidden)
{
    ASSERT_NO_FATAL_FAILURE(StartAds());
    Banners("0", "20");
    // No page to show: nothing happens.
    TWSDK::ShowBanner();
    screen.entries.clear();
    // The MoreGames unit is not available yet, so the service gives no page, and the banner must
    // stay where it is.
    TWSDK::ShowMoreGames();
    EXPECT_EQ(TWSDK::Instance()->CurrentlyDisplayedMoreGames(), nullptr);
    EXPECT_TRUE(screen.entries.empty());

    AllowCrossPromo(AdUnit::MoreGames);
    TWSDK::ShowMoreGames();
    auto page = Given(0);
    EXPECT_EQ(TWSDK::Instance()->CurrentlyDisplayedMoreGames(), page);
    // Asking for the page does not move the banner; the page's own Shown report does, below.
    EXPECT_EQ(screen.entries, Strings{"moregames1 show"});
    std::thread shown([&] { page->Shown()(); });
    shown.join();
    EXPECT_TRUE(BannerMechanism::BannerOnScreen()) << "handled on the main thread";
    pump.Frame();
    EXPECT_FALSE(BannerMechanism::BannerOnScreen());
    EXPECT_TRUE(banners->MoreGamesOnScreen());
    // The page takes the banner off the screen but leaves the game's wish in place, and that wish
    // is what brings it back after Hidden.
    EXPECT_TRUE(banners->BannerShouldBeShowed());
    screen.entries.clear();
    std::thread hidden([&] { page->Hidden()(); });
    hidden.join();
    pump.Frame();
    EXPECT_EQ(screen.Shows(), Strings{"mediation"});
    EXPECT_FALSE(banners->MoreGamesOnScreen());

    // The page does not block a banner the game asks for while it is on screen.
    TWSDK::HideBanner();
    TWSDK::ShowMoreGames();
    // The second request got a new ad, so the page that was hidden is not reused.
    Given(1)->Shown()();
    screen.entries.clear();
    TWSDK::ShowBanner();
    EXPECT_EQ(screen.Shows(), Strings{"mediation"});
}

// Switching advertisements off takes the banner away and keeps it away, whichever path asks for it.
TEST_F(BannerMechanismTest, NoAdsHidesTheBannerAndRefusesEveryLaterShow)
{
    ASSERT_NO_FATAL_FAILURE(StartAds());
    // Interval -1 keeps the refresh timer effective, so the wait at the end also tests that the
    // timer brings nothing back.
    Banners("-1", "20");
    TWSDK::ShowBanner();
    screen.entries.clear();
    TWSDK::DisableAds(false);
    EXPECT_EQ(screen.entries, Strings{"mediation hide"});
    // The wish is cleared too, so the end of a later full-screen ad has nothing to restore.
    EXPECT_FALSE(banners->BannerShouldBeShowed());
    // The paths in turn: the facade, the mechanism itself, the outcome of a full-screen ad, and 25
    // s of time against a 20 s period.
    TWSDK::ShowBanner();
    banners->ShowBanner();
    banners->FullscreenAdShowed();
    TWSDK::VideoSuccessEvent()();
    pump.AdvanceSeconds(25.0);
    EXPECT_TRUE(screen.Shows().empty());
    EXPECT_FALSE(BannerMechanism::BannerOnScreen());
}

// Before the advertisement start a request is dropped, not remembered.
TEST_F(BannerMechanismTest, NothingIsShownBeforeTheAdvertisementStart)
{
    WriteLocalConfiguration(Testing::AttributionKeys);
    Configure(Mirvalen::Consent::Testing::TwoViews);
    Start();
    TWSDK::StartTWSDK();
    banners = BannerMechanism::Instance();
    ASSERT_NE(banners, nullptr) << "made by the provider check once the framework runs";
    Device().Configure({.decisions = {{SdkConsentTemplates::Mediation, true}}});
    Await(consent->AskForConsentAsync(Mirvalen::Consent::ConsentType::Legal));
    EXPECT_EQ(Platform::FindObjectsOfType<BannerMechanism>().size(), 1u) << "a later provider check makes no second one";
    EXPECT_EQ(BannerMechanism::Instance(), banners);
    ASSERT_FALSE(TWSDK::InitializationComplete()) << "the attribution template is still undecided";
    EXPECT_EQ(banners->GetGameObject().GetTransform().Parent(), &TWSDK::Instance()->GetGameObject().GetTransform());
    banners->SetAdsProvider(&adapter);
    TWSDK::ShowBanner();
    // Longer than the one-second poll, so a request that had been queued instead of dropped would
    // have reached the adapter by now.
    pump.AdvanceSeconds(2.0);
    EXPECT_TRUE(screen.entries.empty());
    EXPECT_FALSE(banners->BannerShouldBeShowed());
    EXPECT_FALSE(banners->BannerQueued());
}

} // namespace
} // namespace Quorvex::Tidewell
