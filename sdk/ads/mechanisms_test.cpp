// The interstitial and rewarded mechanisms behind the SDK facade, on the framework with scripted remote values, a
// scripted cross-promotion service and a scripted adapter; every show goes through the facade as the game makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/utility/thread_utility.h"
#include "platform/engine/scene.h"
#include "sdk/ads/interstitial_mechanism.h"
#include "sdk/ads/mechanism_test_support.h"
#include "sdk/ads/rewarded_mechanism.h"
#include "sdk/tracking/analytics_tracker.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::CrossPromo::AdUnit;
using Strings = std::vector<std::string>;
using Testing::FakeAd;
using Testing::FakeRewardedAd;
using Testing::ScriptedCrossPromo;

// A test prepares remote values and a stock of cross-promotion ads, starts the SDK, makes requests
// through the facade and compares what was journaled and handed out with what it expects. Request
// plays one request to its end and reduces it to a letter, so a run becomes a string such as MMC.
// A mediation show is journaled inside the call, while a cross-promotion close or a request
// without an ad reaches the game at the end of the frame, so the journal is read before Frame()
// and again after it. Tests that start the SDK several times call Restart() in between, so that
// turns and held ads do not carry over.
constexpr const char* Placement = "LEVEL_END";
constexpr const char* Video = "VIDEO_FOR_COINS";

// Finds the two mechanisms after a start and turns requests into outcomes. The probe address is
// set through a static function and outlasts the fixture, so the destructor puts the default back.
class MechanismsTest : public Testing::MechanismTest {
protected:
    // A failure report asks the connectivity probe: refused on the loopback interface.
    MechanismsTest() { AnalyticsTracker::SetProbeAddress("http://127.0.0.1:9/"); }
    ~MechanismsTest() override { AnalyticsTracker::SetProbeAddress(AnalyticsTracker::DefaultProbeAddress); }

    // Values and stock must be in place before StartSdk, since a mechanism may take an ad while it
    // starts. An empty string in `remote` means that the key is absent, so a table row can leave a
    // setting out. Just the given unit gets a stock.
    void StartWith(Mirvalen::Firebase::RemoteConfigValues remote, int crossPromotionAds, AdUnit unit)
    {
        for (auto it = remote.begin(); it != remote.end();) {
            it = it->second.empty() ? remote.erase(it) : std::next(it);
        }
        Testing::ScriptedRemote::values = std::move(remote);
        ScriptedCrossPromo::available[static_cast<std::size_t>(unit)] = crossPromotionAds;
        StartSdk();
        interstitials = Platform::FindObjectOfType<InterstitialMechanism>();
        videos = Platform::FindObjectOfType<RewardedMechanism>();
        ASSERT_TRUE(interstitials && videos);
        EXPECT_EQ(interstitials->GetGameObject().Name(), "InterstitialMechanism");
        EXPECT_EQ(videos->GetGameObject().Name(), "RewardedMechanism");
        EXPECT_EQ(&interstitials->GetTransform().Parent()->GetGameObject(), &TWSDK::Instance()->GetGameObject());
        EXPECT_EQ(&videos->GetTransform().Parent()->GetGameObject(), &TWSDK::Instance()->GetGameObject());
    }
    static int CrossPromotionShows()
    {
        int shows = 0;
        for (const auto& ad : ScriptedCrossPromo::given) shows += ad->shows;
        return shows;
    }
    // The ad that was shown last.
    static std::shared_ptr<FakeAd> LastShown()
    {
        // Newest first, passing over ads that are merely held: after a rewarded close the last ad
        // given is a fresh one with no shows.
        for (auto it = ScriptedCrossPromo::given.rbegin(); it != ScriptedCrossPromo::given.rend(); ++it) {
            if ((*it)->shows > 0) return *it;
        }
        return nullptr;
    }
    static bool Contains(const Strings& taken, const std::string& entry)
    {
        return std::find(taken.begin(), taken.end(), entry) != taken.end();
    }

    // One request through the facade: "M" mediation, "C" cross-promotion (closed again at once), "F" failed at the
    // end of the frame; anything else is what went wrong.
    std::string Request(bool rewarded, bool mediationReady)
    {
        provider.interstitialReady = mediationReady;
        provider.videoAvailable = mediationReady;
        const int shows = CrossPromotionShows();
        if (rewarded) {
            TWSDK::ShowRewarded(Video);
        } else {
            TWSDK::ShowInterstitial(Placement);
        }
        const Strings inside = Taken();
        const std::string mediation =
            rewarded ? std::string("mediation:video:") + Video : std::string("mediation:interstitial:") + Placement;
        if (inside == Strings{mediation}) return "M";
        if (!inside.empty()) return "inside the call: " + inside.front();
        if (CrossPromotionShows() == shows + 1) {
            const auto ad = LastShown();
            // Granted before the close, so that success is the expected outcome. An interstitial
            // has no reward, and the cast gives null.
            if (auto* reward = dynamic_cast<FakeRewardedAd*>(ad.get())) reward->grant = true;
            ad->hidden();
            // The close may be noted at this point, but the game must not hear of it within the
            // ad's own event.
            if (!Taken().empty()) return "an outcome inside Hidden";
            Frame();
            const Strings closed = Taken();
            if (closed != Strings{rewarded ? "VideoSuccess" : "InterstitialClose"}) return "closed without its outcome";
            return ad->destroyed ? "C" : "C not destroyed";
        }
        Frame();
        const Strings after = Taken();
        return after == Strings{rewarded ? "VideoFail" : "InterstitialFail"} ? "F" : "nothing";
    }

    Platform::Ref<InterstitialMechanism> interstitials;
    Platform::Ref<RewardedMechanism> videos;
};

// One row is one run: the length of `mediation` is the number of requests, and `expected` has a
// letter for each. Settings are strings because remote values arrive as text, so a row can also
// hold text that is no number.
struct SequenceRow {
    const char* name;
    bool rewarded;
    // A positive n makes every nth request a cross-promotion turn, 0 uses cross-promotion when
    // mediation has nothing, and -1 turns it off.
    const char* interval;
    // Limits cross-promotion shows, whether by turn or as a fallback; empty means no limit.
    const char* maxNumber;
    const char* mediation; // per request: 'y' the mediation ad is ready
    int crossPromotionAds; // negative: without end
    const char* expected;  // per request: M, C or F
};

class SequenceTest : public MechanismsTest, public ::testing::WithParamInterface<SequenceRow> {};

TEST_P(SequenceTest, EachRequestGoesToTheSourceItsTurnGives)
{
    const SequenceRow& row = GetParam();
    const auto& keys = row.rewarded ? RewardedMechanism::Keys : InterstitialMechanism::Keys;
    StartWith({{keys.interval, row.interval}, {keys.maxNumber, row.maxNumber}}, row.crossPromotionAds,
              row.rewarded ? AdUnit::Rewarded : AdUnit::Interstitial);
    interstitials->SetAdsProvider(&provider);
    videos->SetAdsProvider(&provider);
    std::string outcomes;
    for (const char* ready = row.mediation; *ready != '\0'; ++ready) {
        const std::string outcome = Request(row.rewarded, *ready == 'y');
        // A problem is put in brackets, so the failed comparison shows at which request it arose,
        // for example MM[nothing].
        outcomes += outcome.size() == 1 ? outcome : "[" + outcome + "]";
    }
    EXPECT_EQ(outcomes, row.expected);
}

// GoogleTest wants unique names without blanks or punctuation. Other characters become
// underscores, so interval 2 (rewarded) turns into interval_2__rewarded_; rows need names that
// still differ after this.
std::string RowName(const ::testing::TestParamInfo<SequenceRow>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Interval 3 with mediation ready sends requests 3 and 6 to cross-promotion, giving MMCMMC; with
// no such ad in stock the turn goes to mediation. With interval 1 and maximum 2 the first two
// requests are C, the third goes to mediation and the fourth, with mediation not ready, fails:
// CCMF. A fallback uses up the maximum as well, so interval 0 without mediation gives CCF. Text
// that is no int, such as abc or 99999999999, acts like interval 0, while surrounding blanks and a
// plus sign are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, SequenceTest,
    ::testing::Values(SequenceRow{"interval 3", false, "3", "", "yyyyyy", -1, "MMCMMC"},
                      SequenceRow{"interval 3 without a cross promotion ad", false, "3", "", "yyy", 0, "MMM"},
                      SequenceRow{"interval 1", false, "1", "", "yyy", -1, "CCC"},
                      SequenceRow{"interval 0 falls back only", false, "0", "", "ynyn", -1, "MCMC"},
                      SequenceRow{"interval minus 1 never", false, "-1", "", "yn", -1, "MF"},
                      SequenceRow{"maximum 2", false, "1", "2", "yyyn", -1, "CCMF"},
                      SequenceRow{"maximum 2 counts fallbacks", false, "0", "2", "nnn", -1, "CCF"},
                      SequenceRow{"unparsable interval is no turn", false, "abc", "", "yny", -1, "MCM"},
                      SequenceRow{"unparsable maximum is unlimited", false, "1", "x", "yyy", -1, "CCC"},
                      SequenceRow{"blanks and a sign", false, " +2 ", "", "yyyy", -1, "MCMC"},
                      SequenceRow{"an interval beyond int is no turn", false, "99999999999", "", "yn", -1, "MC"},
                      SequenceRow{"one cross promotion ad", false, "1", "", "nn", 1, "CF"},
                      SequenceRow{"nothing to show", false, "", "", "n", 0, "F"},
                      SequenceRow{"interval 2 (rewarded)", true, "2", "", "yyyy", -1, "MCMC"},
                      SequenceRow{"interval 2 without a cross promotion ad (rewarded)", true, "2", "", "yyyy", 0, "MMMM"},
                      SequenceRow{"interval 1 (rewarded)", true, "1", "", "yyy", -1, "CCC"},
                      SequenceRow{"interval 0 falls back only (rewarded)", true, "0", "", "nyn", -1, "CMC"},
                      SequenceRow{"interval minus 1 and no video (rewarded)", true, "-1", "", "n", -1, "F"},
                      SequenceRow{"maximum 1 (rewarded)", true, "1", "1", "yyn", -1, "CMF"},
                      SequenceRow{"unparsable values (rewarded)", true, "two", "max", "ynn", -1, "MCC"},
                      SequenceRow{"nothing to show (rewarded)", true, "", "", "n", 0, "F"}),
    RowName);

// Readiness counts a cross-promotion ad only once cross-promotion may come first: by the remote switch, after the
// first turn (interstitial) or after the first mediation video (rewarded).
TEST_F(MechanismsTest, InterstitialReadinessCountsCrossPromotionOnlyAfterItsFirstTurn)
{
    struct Row {
        const char* name;
        const char* possibleFirst;
        const char* interval;
        bool before;
        bool after; // after one request with no mediation interstitial
    };
    // The first two rows differ in the interval alone: with 0 the request is served as a fallback
    // and readiness stays false, with 1 it is a turn and readiness becomes true. Lower-case true
    // switches nothing on; that row becomes ready through its turn. With -1 the switch has no
    // effect.
    const std::vector<Row> rows = {
        {"no switch, a fallback does not open it", "", "0", false, false},
        {"no switch, a turn opens it", "", "1", false, true},
        {"switch on", "TRUE", "0", true, true},
        {"switch is exact", "true", "1", false, true},
        {"cross-promotion off", "TRUE", "-1", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        StartWith({{"CpInterstitialPossibleFirst", row.possibleFirst}, {"QarnInterstitialInterval", row.interval}}, -1,
                  AdUnit::Interstitial);
        interstitials->SetAdsProvider(&provider);
        provider.interstitialReady = false;
        EXPECT_EQ(TWSDK::IsInterstitialReady(Placement), row.before);
        Request(false, false);
        EXPECT_EQ(TWSDK::IsInterstitialReady(Placement), row.after);
        provider.interstitialReady = true;
        EXPECT_TRUE(TWSDK::IsInterstitialReady(Placement)) << "a ready mediation interstitial always counts";
    }
}

// The second argument decides whether the question may take an ad from the service. The states
// follow in order: closed, then opened by a mediation video with no ad held, then one ad taken and
// held. The size of `given` shows which question took it.
TEST_F(MechanismsTest, RewardedReadinessCountsCrossPromotionAfterTheFirstMediationVideoAndMayTakeAnAd)
{
    StartWith({{"QarnRewardedInterval", "2"}}, -1, AdUnit::Rewarded);
    videos->SetAdsProvider(&provider);
    EXPECT_FALSE(TWSDK::IsRewardedReady(Video, true)) << "before any mediation video";
    EXPECT_TRUE(ScriptedCrossPromo::given.empty());
    // With interval 2 the first request belongs to mediation, and that video is what opens
    // readiness to cross-promotion.
    ASSERT_EQ(Request(true, true), "M");
    provider.videoAvailable = false;
    EXPECT_FALSE(TWSDK::IsRewardedReady(Video, false)) << "none held, and the game's question takes none";
    EXPECT_TRUE(ScriptedCrossPromo::given.empty());
    EXPECT_TRUE(TWSDK::IsRewardedReady(Video, true)) << "the facade's question takes one";
    EXPECT_EQ(ScriptedCrossPromo::given.size(), 1u);
    EXPECT_TRUE(TWSDK::IsRewardedReady(Video, false));

    // With the switch, a configured turn takes an ad at once and counts it from the start.
    Restart();
    StartWith({{"CpRewardedPossibleFirst", "TRUE"}, {"QarnRewardedInterval", "3"}}, -1, AdUnit::Rewarded);
    EXPECT_EQ(ScriptedCrossPromo::given.size(), 1u);
    EXPECT_TRUE(TWSDK::IsRewardedReady(Video, false));
}

// A cross-promotion rewarded ad's close decides success or cancel by its reward, at the end of the frame in which it
// closed; then it is destroyed and a fresh ad is taken. Its failure gives the fail event with the placement.
TEST_F(MechanismsTest, ACrossPromotionRewardedOutcomeComesAtTheEndOfTheFrameAndAFreshAdIsTaken)
{
    struct Row {
        const char* name;
        bool grant;
        bool fails;
        Strings outcome;
    };
    // After a cancel the analytics entry follows the game's event, the reverse of the order at
    // display, and the lists check that order too.
    const std::vector<Row> rows = {
        {"reward", true, false, {"VideoSuccess"}},
        {"no reward", false, false, {"VideoCancel", "analytics:ad_fill"}},
        {"show failed", false, true, {"VideoFail"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        StartWith({{"QarnRewardedInterval", "1"}}, -1, AdUnit::Rewarded);
        std::string failedAt;
        // Subscribed at the mechanism, because its event carries the placement while the facade's
        // has no argument.
        Platform::ScopedSubscription placement(videos->VideoFailEvent(),
                                               [&](const std::string& where) { failedAt = where; });
        TWSDK::ShowRewarded(Video);
        ASSERT_EQ(ScriptedCrossPromo::given.size(), 1u);
        auto ad = std::static_pointer_cast<FakeRewardedAd>(ScriptedCrossPromo::given.front());
        ASSERT_EQ(ad->shows, 1);
        ad->shown();
        EXPECT_EQ(Taken(), (Strings{"analytics:ad", "analytics:ad_video", "VideoDisplay"}));
        ad->clicked();
        EXPECT_EQ(Taken(), Strings{"VideoClick"});
        ad->grant = row.grant;
        if (row.fails) {
            ad->showFailed();
        } else {
            ad->hidden();
        }
        EXPECT_TRUE(Taken().empty()) << "not inside the ad's event";
        Frame();
        EXPECT_EQ(Taken(), row.outcome);
        EXPECT_EQ(failedAt, row.fails ? Video : "");
        EXPECT_TRUE(ad->destroyed);
        // The first ad is the one shown; the second was taken after its close or failure and has
        // not been used.
        EXPECT_EQ(ScriptedCrossPromo::given.size(), 2u) << "a fresh ad is held";
        EXPECT_FALSE(ScriptedCrossPromo::given.back()->destroyed);
    }
}

// A turn whose ad cannot give a reward is treated like a turn without an ad: mediation is asked,
// and with no video ready the request fails. The switch to plain ads is set before the start, so
// no usable ad can be taken earlier.
TEST_F(MechanismsTest, ARewardedUnitAdThatIsNotARewardedAdIsNotHeld)
{
    ScriptedCrossPromo::plainRewarded = true;
    StartWith({{"QarnRewardedInterval", "1"}}, -1, AdUnit::Rewarded);
    videos->SetAdsProvider(&provider);
    EXPECT_EQ(Request(true, true), "M") << "the turn finds no usable ad";
    EXPECT_EQ(Request(true, false), "F");
    EXPECT_EQ(CrossPromotionShows(), 0);
}

// A cross-promotion interstitial's close and failure come at the end of the frame, the ad destroyed first.
TEST_F(MechanismsTest, ACrossPromotionInterstitialIsDestroyedBeforeItsOutcome)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "show failed" : "closed");
        Restart();
        StartWith({{"QarnInterstitialInterval", "1"}}, -1, AdUnit::Interstitial);
        TWSDK::ShowInterstitial(Placement);
        ASSERT_EQ(ScriptedCrossPromo::given.size(), 1u);
        const auto ad = ScriptedCrossPromo::given.front();
        ad->shown();
        EXPECT_EQ(Taken(), (Strings{"analytics:ad", "InterstitialDisplay"}));
        bool destroyedFirst = false;
        // The flag is read at the moment the outcome is raised; looking at `destroyed` after
        // Frame() would not show which came first.
        Platform::ScopedSubscription order(fails ? TWSDK::InterstitialFailEvent() : TWSDK::InterstitialCloseEvent(),
                                           [&] { destroyedFirst = ad->destroyed; });
        fails ? ad->showFailed() : ad->hidden();
        EXPECT_TRUE(Taken().empty());
        Frame();
        EXPECT_EQ(Taken(), Strings{fails ? "InterstitialFail" : "InterstitialClose"});
        EXPECT_TRUE(destroyedFirst);
        // Unlike the rewarded mechanism, this one takes no new ad after the close in this setup.
        EXPECT_EQ(ScriptedCrossPromo::given.size(), 1u) << "the next request takes the next ad";
    }
}

// The web view speaks from its own thread: the mechanism hears it on the main thread, at the next frame.
TEST_F(MechanismsTest, CrossPromotionNotificationsFromAnotherThreadAreHandledOnTheMainThread)
{
    StartWith({{"QarnInterstitialInterval", "1"}, {"QarnRewardedInterval", "1"}}, -1, AdUnit::Interstitial);
    // StartWith fills one unit. The stock is read when an ad is asked for, so filling this one
    // after the start is early enough for the requests below.
    ScriptedCrossPromo::available[static_cast<std::size_t>(AdUnit::Rewarded)] = -1;
    TWSDK::ShowInterstitial(Placement);
    TWSDK::ShowRewarded(Video);
    ASSERT_EQ(ScriptedCrossPromo::given.size(), 2u);
    const auto interstitial = ScriptedCrossPromo::given[0];
    const auto rewarded = std::static_pointer_cast<FakeRewardedAd>(ScriptedCrossPromo::given[1]);
    rewarded->grant = true;
    std::vector<std::thread::id> threads;
    std::vector<Platform::ScopedSubscription> where;
    for (auto* event : {&TWSDK::InterstitialDisplayEvent(), &TWSDK::InterstitialClickEvent(),
                        &TWSDK::InterstitialCloseEvent(), &TWSDK::VideoDisplayEvent(), &TWSDK::VideoClickEvent(),
                        &TWSDK::VideoSuccessEvent()}) {
        where.emplace_back(*event, [&threads] { threads.push_back(std::this_thread::get_id()); });
    }
    // The test thread waits in join(), so the six reports are made in a fixed order, and the empty
    // journal afterwards shows that none was handled on the reporting thread.
    std::thread webView([&] {
        for (const auto& ad : {interstitial, std::static_pointer_cast<FakeAd>(rewarded)}) {
            ad->shown();
            ad->clicked();
            ad->hidden();
        }
    });
    webView.join();
    EXPECT_TRUE(Taken().empty());
    Frame();
    // The reports are handled in the order they were made, but a close leaves its outcome for the
    // end of the frame. So the displays and clicks of both ads come first, and InterstitialClose
    // and VideoSuccess follow together.
    EXPECT_EQ(Taken(), (Strings{"analytics:ad", "InterstitialDisplay", "InterstitialClick", "analytics:ad",
                                "analytics:ad_video", "VideoDisplay", "VideoClick", "InterstitialClose",
                                "VideoSuccess"}));
    ASSERT_EQ(threads.size(), 6u);
    for (const auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Every outcome of the adapter reaches the facade's event, with the analytics calls in their order around it.
TEST_F(MechanismsTest, TheAdaptersOutcomesReachTheFacadeWithTheirAnalytics)
{
    StartWith({}, 0, AdUnit::Interstitial);
    interstitials->SetAdsProvider(&provider);
    videos->SetAdsProvider(&provider);
    Testing::ScriptedAdsProvider other;
    // The first adapter stays. The second is raised in the loop as well, to show that the
    // mechanisms did not subscribe to it.
    interstitials->SetAdsProvider(&other);
    EXPECT_EQ(interstitials->AdsProvider(), &provider) << "set once";
    struct Row {
        const char* name;
        std::function<void(Testing::ScriptedAdsProvider&)> raise;
        Strings expected;
    };
    // Unlike cross-promotion closes and failures, these outcomes reach the facade inside the
    // raise, so Taken() is read with no frame in between.
    const std::vector<Row> rows = {
        {"interstitial display", [](auto& p) { p.interstitialDisplay(Placement); },
         {"analytics:ad", "InterstitialDisplay"}},
        {"interstitial end", [](auto& p) { p.endOfAd(); }, {"InterstitialClose"}},
        {"interstitial click", [](auto& p) { p.interstitialClicked(); }, {"InterstitialClick"}},
        {"interstitial failure", [](auto& p) { p.adFail(); }, {"InterstitialFail"}},
        {"video filled", [](auto& p) { p.videoCachedSuccessful(); }, {"analytics:ad_fill"}},
        {"video display", [](auto& p) { p.videoDisplay(Video); }, {"analytics:ad", "analytics:ad_video", "VideoDisplay"}},
        {"video click", [](auto& p) { p.videoClick(); }, {"VideoClick"}},
        {"video success", [](auto& p) { p.videoSuccess(); }, {"VideoSuccess"}},
        {"video cancel", [](auto& p) { p.videoCanceled(); }, {"VideoCancel", "analytics:ad_fill"}},
        {"video failure", [](auto& p) { p.videoFail(Video); }, {"VideoFail"}},
    };
    for (const Row& row : rows) {
        row.raise(provider);
        EXPECT_EQ(Taken(), row.expected) << row.name;
        row.raise(other);
        EXPECT_TRUE(Taken().empty()) << row.name << ": a second adapter is not heard";
    }
    provider.videoShowed = true;
    EXPECT_TRUE(TWSDK::IsRewardedShowed());
    TWSDK::StartCachingInterstitial();
    interstitials->StartCachingInterstitial();
    EXPECT_EQ(Taken(), Strings{"mediation:cache"}) << "the facade asks the adapter, which the start has not made";
}

// A fetch reconfigures the turns; an empty value leaves its field as it was; the framework's stop lets the held ad go.
TEST_F(MechanismsTest, AFetchReconfiguresAndTheFrameworksStopReleasesTheHeldAd)
{
    StartWith({{"QarnInterstitialInterval", "1"}}, -1, AdUnit::Interstitial);
    interstitials->SetAdsProvider(&provider);
    EXPECT_EQ(Request(false, true), "C");
    // Assigned directly, since StartWith would drop the empty value that this step is about.
    Testing::ScriptedRemote::values = {{"QarnInterstitialInterval", ""}, {"CpInterstitialPossibleFirst", "TRUE"}};
    Remote()->succeeded(Testing::ScriptedRemote::values);
    EXPECT_EQ(Request(false, true), "C") << "an empty value changes nothing";
    Testing::ScriptedRemote::values = {{"QarnInterstitialInterval", "-1"}};
    Remote()->succeeded(Testing::ScriptedRemote::values);
    EXPECT_EQ(Request(false, true), "M");
    EXPECT_EQ(Request(false, false), "F");

    // The switch is not in this map, yet it is still on from the first fetch: an absent key leaves
    // its field alone, just as an empty value does.
    Testing::ScriptedRemote::values = {{"QarnInterstitialInterval", "2"}};
    Remote()->succeeded(Testing::ScriptedRemote::values);
    ASSERT_FALSE(ScriptedCrossPromo::given.empty());
    const auto held = ScriptedCrossPromo::given.back();
    EXPECT_EQ(held->shows, 0) << "taken at once: the switch is on and the interval at least 1";
    Mirvalen::Core::Deinitialize();
    EXPECT_TRUE(held->destroyed);
}

// The game starts the SDK in its first frame, while the framework may still be starting: the mechanisms read the
// remote values once it has, and again after a restart of the framework.
TEST_F(MechanismsTest, TheTurnsAreReadOnceTheFrameworkStartsAfterTheSdk)
{
    // Set by hand rather than through StartWith, because here the SDK has to start before the
    // framework.
    Testing::ScriptedRemote::values = {{"QarnInterstitialInterval", "1"}};
    ScriptedCrossPromo::available[static_cast<std::size_t>(AdUnit::Interstitial)] = -1;
    TWSDK::StartTWSDK();
    interstitials = Platform::FindObjectOfType<InterstitialMechanism>();
    ASSERT_TRUE(interstitials);
    interstitials->SetAdsProvider(&provider);
    // Brings up the framework and then starts the SDK a second time, which must not create a
    // second set of mechanisms.
    StartSdk();
    EXPECT_EQ(Platform::FindObjectsOfType<InterstitialMechanism>().size(), 1u);
    // Mediation is ready, yet the turn goes to cross-promotion, so the interval must have been
    // read once the framework was up.
    EXPECT_EQ(Request(false, true), "C");

    // The framework alone is restarted; facade, mechanisms and adapter stay. No fetch is raised,
    // so the change from C to M comes from reading the values again at the framework's start.
    Mirvalen::Core::Deinitialize();
    Testing::ScriptedRemote::values = {{"QarnInterstitialInterval", "-1"}};
    Mirvalen::Core::Initialize();
    EXPECT_EQ(Request(false, true), "M");
    EXPECT_EQ(Request(false, false), "F") << "the restarted framework's values hold";
}

} // namespace
} // namespace Quorvex::Tidewell
