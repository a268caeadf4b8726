// The success panel's multiplied reward in the shipped game, started as rovanta starts it and with no stand-in for
// the SDK: level 1 is won by its shipped script, whose last press is replaced by a press of the success panel's
// speedometer by name. The needle freezes on its multiplier, and a second later the speedometer's payout asks the
// game's ad placements for the video, which the SDK facade's rewarded mechanism shows on the simulated mediation
// network. Each way the network ends the video — watched to its reward, closed early, failed to show — reaches the
// game as its one outcome event: only after the network's reward is the level's reward (lives bonus included) paid
// multiplied; otherwise it is paid as it stands; either way once. The game is muted with its countdown stopped while
// the video runs, and afterwards its sound, time scale and countdown are as before and no outcome handler stays
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/mediation_test_session.h"
#include "game/economy/banners.h"
#include "game/economy/store_fast.h"
#include "game/menus/menu_manager.h"
#include "game/screens/add_coins_for_video.h"
#include "game/screens/set_multiplier_from_speedomete.h"
#include "game/screens/summary_screen.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/time.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/twsdk.h"

namespace {

using namespace Rovanta;
using Platform::Vendors::MediationPlatform;
using Quorvex::Tidewell::TWSDK;

struct VideoEnd {
    const char* name;
    Platform::Vendors::RewardedPlay play;
    const char* outcome; // the facade's event the game hears
    bool multiplied;
};

void PrintTo(const VideoEnd& end, std::ostream* out) { *out << end.name; }

constexpr const char* SpeedometerControl = "Menus/Success/Speedometer";

class DoubledRewardRunTest : public Rovanta::Testing::MediationSession, public ::testing::WithParamInterface<VideoEnd> {
protected:
    // Level 1's shipped script up to the success panel, then a finger on the speedometer where the script collects.
    static Platform::InputScript WinThenTapTheSpeedometer()
    {
        auto read = ReadInputScript(Rovanta::Testing::ReadText(Rovanta::Testing::CourseScriptPath(0)));
        EXPECT_EQ(read.error, "");
        auto& steps = read.script.steps;
        const auto collect = std::find_if(steps.begin(), steps.end(), [](const Platform::InputScriptStep& step) {
            return step.element.rfind("Menus/", 0) == 0;
        });
        EXPECT_NE(collect, steps.end()) << "the script collects on the success panel";
        const double at = collect == steps.end() ? steps.back().time : collect->time;
        steps.erase(collect, steps.end());
        steps.push_back({at, Platform::InputEvent::PointerDown(2, {}), SpeedometerControl});
        steps.push_back({at + 0.1, Platform::InputEvent::PointerUp(2, {}), SpeedometerControl});
        return std::move(read.script);
    }

    // The handlers of the video outcomes beside those of the interstitial close. Every video button's availability
    // check listens to both from its start (the offer panel's come on screen after the video); the payout and the
    // ad placements listen to the video outcomes only, and only for the one video.
    static std::array<long, 3> OutcomeHandlers()
    {
        const auto beside = [](const Platform::Event<>& video) {
            return static_cast<long>(video.Count()) - static_cast<long>(TWSDK::InterstitialCloseEvent().Count());
        };
        return {beside(TWSDK::VideoSuccessEvent()), beside(TWSDK::VideoCancelEvent()), beside(TWSDK::VideoFailEvent())};
    }

    static int StoredCoins() { return Platform::StoredSettings::Current()->GetInt(StoreFast::CoinsKey, -1); }

    static std::vector<std::string> RewardedShows()
    {
        std::vector<std::string> shows;
        for (const auto& call : MediationPlatform::Agent().Bridge().Calls()) {
            if (call.method == "showRewardedVideo") shows.push_back(call.arguments.empty() ? "" : call.arguments.front());
        }
        return shows;
    }
};

TEST_P(DoubledRewardRunTest, TheSpeedometersVideoOnTheMediationNetworkPaysItsOutcomeOnceAndLeavesTheGameAsItWas)
{
    const VideoEnd& end = GetParam();
    ASSERT_TRUE(StartCourse(0));
    // The speedometer swings only when a video is ready as the level ends.
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::IsRewardedReady(AddCoinsForVideo::CoinsPlacement, false); }));
    MediationPlatform::Agent().ScriptRewardedPlay(end.play);

    PlayScript(WinThenTapTheSpeedometer());
    ASSERT_TRUE(PressDrive()) << Story();
    ASSERT_TRUE(RunToResult(LevelLoader::instance->LevelInPlay()->timeToEnd + 1.0)) << Story();
    ASSERT_TRUE(rules->levelPassed) << Story();
    const int reward = rules->coinsReward;
    EXPECT_EQ(reward, 50 * 4) << "level 1's reward, four times for three lives";
    const auto summary = SummaryScreen::instance;
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->ShowSpeedometer()) << "the rewarded mechanism had the network's video ready";
    auto* speedometer = Platform::FindObjectOfType<SetMultiplierFromSpeedomete>();
    ASSERT_NE(speedometer, nullptr);
    ASSERT_TRUE(speedometer->anim);
    const auto banners = Banners::instance;
    ASSERT_TRUE(banners);

    const int wallet = StoreFast::instance->coins;
    const float timeScale = Platform::Time::TimeScale();
    const bool countdown = rules->lvlsOnTime;
    MediationPlatform::Agent().Bridge().ClearCalls();
    // What the game is like when its outcome arrives: this probe hears it before the game's own handlers.
    struct Heard {
        std::string outcome;
        float volume;
        bool adShowing;
        bool countdown;
    };
    std::vector<Heard> heard;
    std::vector<Platform::ScopedSubscription> probe;
    for (auto [event, name] : {std::pair{&TWSDK::VideoSuccessEvent(), "success"}, {&TWSDK::VideoCancelEvent(), "cancel"},
                               {&TWSDK::VideoFailEvent(), "fail"}}) {
        probe.emplace_back(*event, [&, name = std::string(name)] {
            heard.push_back({name, Platform::AudioListener::Volume(), banners->IsAdShowing(), rules->lvlsOnTime});
        });
    }
    const auto handlers = OutcomeHandlers();

    // The finger reaches the speedometer once the success panel is on screen: the needle stops on its zone.
    ASSERT_TRUE(RunUntil([&] { return !input.IsPlaying(); }, 10.0)) << "the speedometer was never pressed";
    EXPECT_FALSE(speedometer->anim->IsEnabled()) << "the needle froze";
    const int multiplier = speedometer->multiplicator;
    EXPECT_TRUE(multiplier == 2 || multiplier == 3 || multiplier == 5 || multiplier == 10) << multiplier;
    EXPECT_EQ(rules->coinsMultiplier, multiplier);
    EXPECT_EQ(StoreFast::instance->coins, wallet) << "nothing is paid before the video";

    ASSERT_TRUE(pump.FramesUntil([&] { return !heard.empty(); }, std::chrono::seconds(20))) << "no outcome";
    EXPECT_EQ(RewardedShows(), (std::vector<std::string>{AddCoinsForVideo::CoinsPlacement}))
        << "the mechanism showed the network's video";
    EXPECT_EQ(heard.front().outcome, end.outcome);
    EXPECT_EQ(heard.front().volume, 0.0f) << "muted through the video";
    EXPECT_TRUE(heard.front().adShowing);
    EXPECT_FALSE(heard.front().countdown) << "the countdown stood still through the video";

    const int paid = end.multiplied ? reward * multiplier : reward;
    EXPECT_EQ(StoreFast::instance->coins, wallet + paid);
    EXPECT_EQ(StoredCoins(), wallet + paid) << "\"coinsAmount\" holds the new balance";
    // Nothing further comes of the video: no second outcome, no second payment.
    RunUntil([] { return false; }, 3.0);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(StoreFast::instance->coins, wallet + paid);
    EXPECT_EQ(RewardedShows().size(), 1u);

    EXPECT_FALSE(banners->IsAdShowing());
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_EQ(Platform::Time::TimeScale(), timeScale);
    EXPECT_EQ(rules->lvlsOnTime, countdown) << "a normal level's countdown stays as the level's end left it";
    EXPECT_EQ(OutcomeHandlers(), handlers) << "the payout and the ad placements let go of their handlers";
    if (!end.multiplied) {
        EXPECT_EQ(MenuManager::instance->ActivePanelName(), SummaryScreen::OfferPanel) << "the offer follows at once";
    }
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "RewardedMechanism"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "IronSourceProvider"));
}

INSTANTIATE_TEST_SUITE_P(
    MediationNetwork, DoubledRewardRunTest,
    ::testing::Values(VideoEnd{"WatchedToTheReward", {.rewarded = true, .rewardAfterCloseMilliseconds = -1}, "success", true},
                      VideoEnd{"ClosedWithoutTheReward", {.rewarded = false}, "cancel", false},
                      VideoEnd{"FailedToShow", {.showFails = true}, "fail", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
