// A whole first session of the shipped game, started as rovanta starts it on a fresh device and played by the shipped
// script assets/InputScripts/session.json from the first frame, with the simulated vendors of
// assets/Simulation/vendors.json and the ad reports kept on a refusing loopback: level 1 won and its reward multiplied
// for a rewarded video on the mediation network; level 2 lost to three hits on its first obstacle, retried after an
// interstitial and won; the shop car bought in the garage and the recorded car chosen again; level 3 won and the
// starter kit taken; the bonus level opened with a video and driven to its last coin; the playground entered from
// level 4, played out and left. Each step's outcome is checked as it happens, and the stored state at the end —
// read back from the settings file — is what the steps paid and bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/mediation_test_session.h"
#include "app/session_script.h"
#include "core/utility/number_parse.h"
#include "game/economy/banners.h"
#include "game/economy/store_fast.h"
#include "game/garage/garage.h"
#include "game/levels/bonus_coin.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/menus/menu_manager.h"
#include "game/playground/playground_controls.h"
#include "game/playground/upgrades_manager.h"
#include "platform/vendors/device_time.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/ads/ad_impression_tracker.h"
#include "sdk/twsdk.h"

namespace {

using namespace Rovanta;
using Platform::Vendors::MediationPlatform;
using Quorvex::Tidewell::TWSDK;
using Rovanta::Testing::Assets;
using Rovanta::Testing::ReadText;

// The shipped numbers the session meets (assets/Data/levels.json, vehicles.json): each level's reward, four times
// over when it is won with three lives, and the coins its course places on the recorded route.
constexpr int Level1Reward = 50 * 4, Level2Reward = 75 * 4, Level3Reward = 100 * 4;
constexpr int Level1Coins = 2, Level2Coins = 4, Level3Coins = 4;
constexpr int ShopCarIndex = 2; // car_coupe
constexpr int ShopCarPrice = 200;
constexpr int BonusCoinsDoubled = 10 * 2; // every bonus coin taken doubles the summary's payout
// Game time the test allows each step: a drive's length and its panels, the playground's clock.
constexpr double StepBudget = 240.0;
// The whole session in game time: about four minutes, two of them the playground's clock.
constexpr double SessionBudget = 300.0;

class SessionRunTest : public Rovanta::Testing::MediationSession {
protected:
    // The simulated device answers on the game's clock, as in `rovanta --fast`: the same session as in real time,
    // frame for frame, however fast the frames run.
    SessionRunTest()
    {
        Platform::Vendors::DeviceTime::FollowManualTime();
        payments.emplace_back(BonusCoin::BonusCoinCollected(), [this](int value) { courseCoins += value; });
    }
    ~SessionRunTest() override { Platform::Vendors::DeviceTime::FollowRealTime(); }

    // The level results the rules told, in order.
    std::vector<std::string> Results() const
    {
        std::vector<std::string> results;
        for (const auto& message : log.Messages()) {
            if (message.text.rfind("Level '", 0) == 0 &&
                (message.text.find("' won: ") != std::string::npos || message.text.find("' failed (") != std::string::npos))
                results.push_back(message.text);
        }
        return results;
    }
    bool ResultsReach(std::size_t count) const { return Results().size() >= count; }

    static std::vector<std::string> Shown(const char* method)
    {
        std::vector<std::string> shown;
        for (const auto& call : MediationPlatform::Agent().Bridge().Calls()) {
            if (call.method == method) shown.push_back(call.arguments.empty() ? "" : call.arguments.front());
        }
        return shown;
    }
    static int Wallet() { return StoreFast::instance ? StoreFast::instance->coins : -1; }
    static std::string CarInPlay()
    {
        auto drive = RearWheelDrive::Instance();
        return drive ? drive->GetGameObject().Name() : std::string("(none)");
    }
    static std::string LevelInPlay()
    {
        const auto loader = LevelLoader::instance;
        const LevelDefinition* level = loader ? loader->LevelInPlay() : nullptr;
        return level ? level->levelID : std::string("(none)");
    }
    // Runs frames, the device's time with the game's, until `done` holds, within the step's budget.
    bool Await(const std::function<bool()>& done)
    {
        for (double t = 0.0; t < StepBudget; t += ::Testing::FramePump::DefaultFrame) {
            if (done()) return true;
            Platform::Vendors::DeviceTime::Advance(::Testing::FramePump::DefaultFrame);
            pump.Frame();
        }
        return done();
    }
    // Whether the wallet has held `coins` since the launch.
    bool Held(int coins) const { return std::find(wallet.begin(), wallet.end(), coins) != wallet.end(); }

    int courseCoins = 0; // paid by the coins on the courses, or counted toward the bonus level's goal
    std::vector<int> wallet; // every balance the wallet has held
    std::vector<Platform::ScopedSubscription> payments;
};

TEST_F(SessionRunTest, TheShippedSessionPlaysThroughFromAFreshDeviceAndLeavesWhatItPaidAndBoughtStored)
{
    const auto made = MakeSessionScript(Assets / "InputScripts");
    ASSERT_EQ(made.error, "");
    const std::string shipped = ReadText(Assets / "InputScripts" / SessionScriptName);
    ASSERT_EQ(shipped, InputScriptJson(made.script)) << "session.json is not what rovanta_write_session makes of the "
                                                        "shipped scripts: write it again";
    auto read = ReadInputScript(shipped);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.script.steps, made.script.steps) << "the file reads back step for step";
    PlayScript(std::move(read.script));
    Launch();
    ASSERT_TRUE(started);
    ASSERT_TRUE(Await([] { return StoreFast::instance && StoreFast::instance->coins == 0; })) << "a fresh wallet";
    payments.emplace_back(StoreFast::instance->CoinsAmountChanged, [this](int, int after) { wallet.push_back(after); });
    auto settings = Platform::StoredSettings::Current();

    // Level 1, won through the HUD; the speedometer's video on the network multiplies the reward, paid once.
    ASSERT_TRUE(Await([&] { return ResultsReach(1); })) << Story();
    EXPECT_EQ(Results()[0], "Level 'level_1' won: END_WITH_SUCCESS, 3 lives left, reward 200 coins");
    EXPECT_EQ(courseCoins, Level1Coins);
    ASSERT_TRUE(Await([&] { return Wallet() > Level1Coins; })) << "the multiplied reward was never paid\n" << Story();
    auto rules = GameManager::instance;
    ASSERT_TRUE(rules);
    const int multiplier = rules->coinsMultiplier;
    EXPECT_TRUE(multiplier == 2 || multiplier == 3 || multiplier == 5 || multiplier == 10) << multiplier;
    int expected = Level1Coins + Level1Reward * multiplier;
    EXPECT_EQ(wallet, (std::vector<int>{1, 2, expected})) << "two course coins, then the multiplied reward once";
    EXPECT_EQ(Shown("showRewardedVideo"), std::vector<std::string>{"VIDEO_FOR_COINS"});

    // Level 2: three hits on the first obstacle, then the failure panel; a failed level pays no reward.
    std::vector<int> lives;
    Platform::ScopedSubscription livesWatch(rules->LivesAmountChanged, [&](int n) { lives.push_back(n); });
    ASSERT_TRUE(Await([&] { return ResultsReach(2); })) << Story();
    EXPECT_EQ(Results()[1], "Level 'level_2' failed (vehicleCrashed): END_FAIL_CRASHED, 0 lives left, reward 75 coins");
    EXPECT_EQ(lives, (std::vector<int>{3, 2, 1, 0})) << "the level starts with three lives and each hit costs one";
    EXPECT_EQ(Story().find("lost to a hit on 'Obstacle1'"), std::string::npos) << Story();
    expected = Wallet();
    EXPECT_EQ(expected, Level1Coins + Level1Reward * multiplier + courseCoins - Level1Coins);
    const int coinsBeforeTheWin = courseCoins;

    // The retry: the restarted level's car brings the interstitial, which the network shows and closes before the
    // level is driven again.
    int closes = 0;
    Platform::ScopedSubscription closed(TWSDK::InterstitialCloseEvent(), [&] { ++closes; });
    ASSERT_TRUE(Await([&] { return closes > 0; })) << "no interstitial after the restart\n" << Story();
    EXPECT_EQ(Shown("showInterstitial"), std::vector<std::string>{"LEVEL_RESTART"});
    EXPECT_FALSE(rules->isLevelStarted) << "the level was driven behind the interstitial";
    ASSERT_TRUE(Await([&] { return ResultsReach(3); })) << Story();
    EXPECT_EQ(Results()[2], "Level 'level_2' won: END_WITH_SUCCESS, 3 lives left, reward 300 coins");
    EXPECT_EQ(courseCoins - coinsBeforeTheWin, Level2Coins);
    expected += Level2Coins + Level2Reward;
    ASSERT_TRUE(Await([&] { return Held(expected); })) << Wallet() << " coins\n" << Story();

    // Level 3: the shop car bought in the garage, and the car the courses were recorded with chosen again.
    const std::string boughtKey = Garage::BoughtKey(vehicleType::car, ShopCarIndex);
    ASSERT_TRUE(Await([&] { return settings->GetInt(boughtKey, 0) == 1; })) << "the shop car was never bought";
    expected -= ShopCarPrice;
    EXPECT_EQ(Wallet(), expected);
    ASSERT_TRUE(Await([&] { return rules->isLevelStarted && LevelInPlay() == "level_3"; })) << Story();
    EXPECT_EQ(CarInPlay(), "car_basic");
    ASSERT_TRUE(Await([&] { return ResultsReach(4); })) << Story();
    EXPECT_EQ(Results()[3], "Level 'level_3' won: END_WITH_SUCCESS, 3 lives left, reward 400 coins");
    expected += Level3Coins + Level3Reward;
    ASSERT_TRUE(Await([&] { return Held(expected); })) << Wallet() << " coins\n" << Story();
    ASSERT_TRUE(Await([&] { return settings->GetInt(UpgradesManager::StarterKitTakenKey, 0) == 1; }))
        << "the starter kit was never taken on " << MenuManager::instance->ActivePanelName();

    // The bonus level the game offers before level 4, opened by its video and driven to its last coin; the summary
    // pays the coins doubled for taking every one.
    ASSERT_TRUE(Await([&] { return LevelInPlay() == HUD::BonusLevelId; }))
        << "no bonus level after " << MenuManager::instance->ActivePanelName() << "\n" << Story();
    EXPECT_EQ(Shown("showRewardedVideo"), (std::vector<std::string>{"VIDEO_FOR_COINS", "VIDEO_FOR_BONUSLVL"}));
    const int coinsBeforeTheBonus = courseCoins;
    ASSERT_TRUE(Await([&] { return ResultsReach(5); })) << Story();
    EXPECT_EQ(Results()[4].rfind("Level 'Bonus_Level_1' failed (timesUp): END_FAIL_TIMES_UP", 0), 0u) << Results()[4];
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "every coin collected (6 coins worth 10)")) << Story();
    EXPECT_EQ(courseCoins - coinsBeforeTheBonus, 10);
    EXPECT_EQ(Wallet(), expected) << "the bonus coins count toward the goal, not the wallet";
    expected += BonusCoinsDoubled;
    ASSERT_TRUE(Await([&] { return Held(expected); })) << Wallet() << " coins\n" << Story();

    // Level 4's HUD leads to the playground; its clock runs out and its way back leads to level 4.
    ASSERT_TRUE(Await([&] { return LevelInPlay() == HUD::PlaygroundLevelId; })) << Story();
    EXPECT_EQ(settings->GetInt(LoadPlaygroundLevelButton::EnterCounterKey, 0), 1);
    ASSERT_TRUE(Await([&] { return ResultsReach(6); })) << Story();
    EXPECT_EQ(Results()[5].rfind("Level 'playgroundLevel' failed (timesUp)", 0), 0u) << Results()[5];
    // The script's last step: a while after, the player leaves the game with level 4 standing ready.
    ASSERT_TRUE(Await([&] { return pump.Engine().IsQuitRequested(); })) << "the player never left\n" << Story();
    EXPECT_FALSE(input.IsPlaying());
    EXPECT_EQ(LevelInPlay(), "level_4");
    EXPECT_TRUE(RearWheelDrive::Instance());
    EXPECT_EQ(Results().size(), 6u) << Story();
    EXPECT_EQ(Wallet(), expected) << "the playground pays nothing when its clock runs out";
    EXPECT_LT(Platform::Time::UnscaledTimeAsDouble(), SessionBudget) << "the session took longer than a player's would";

    // What the device keeps: read back from the settings file.
    ASSERT_TRUE(settings->Save());
    const auto stored = Platform::StoredSettings::Open(settings->File());
    EXPECT_EQ(stored->GetInt(StoreFast::CoinsKey, -1), expected);
    EXPECT_EQ(stored->GetInt(LevelManager::UnlockedLevelKey, -1), 3) << "level 4 is next";
    EXPECT_EQ(stored->GetInt(boughtKey, 0), 1) << "the shop car is owned";
    EXPECT_EQ(stored->GetInt(UpgradesManager::StarterKitTakenKey, 0), 1);
    EXPECT_EQ(stored->GetInt(LoadPlaygroundLevelButton::EnteredKey, 0), 1);
    EXPECT_EQ(stored->GetInt(HUD::FirstHitKey, 0), 1) << "the gear was switched";
    // The three full-screen ads and the banner were paid for; with the revenue server refusing, their records wait in
    // the queue, in the order they were shown.
    const std::string queue = stored->GetString(Quorvex::Tidewell::AdImpressionTracker::ImpressionListKey);
    std::size_t at = 0;
    for (const char* placement : {"VIDEO_FOR_COINS", "LEVEL_RESTART", "VIDEO_FOR_BONUSLVL"}) {
        at = queue.find(std::string("\"placement\":\"") + placement + "\"", at);
        EXPECT_NE(at, std::string::npos) << placement << " is not queued in its turn: " << queue;
    }
    EXPECT_NE(queue.find("\"adUnit\":\"banner\""), std::string::npos) << queue;
    const auto revenue = Mirvalen::Utility::ParseNumber<double>(
        stored->GetString(Quorvex::Tidewell::AdImpressionTracker::LifetimeRevenueKey));
    ASSERT_TRUE(revenue.has_value());
    EXPECT_GE(*revenue, 4 * 0.001 - 1e-9) << "the network pays a tenth of a cent per impression";
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "ControlBinding"));
}

// The bonus offer the game shows before level 4 (the simulated device's remote values switch the bonus level on)
// is passed by its other control without a video: level 4 loads.
class BonusOfferRunTest : public Rovanta::Testing::MediationSession {};

TEST_F(BonusOfferRunTest, ItsNoThanksControlLoadsTheNextLevelWithoutAVideo)
{
    ASSERT_TRUE(StartCourse(3));
    pump.AdvanceSeconds(2.0); // the bonus schedule is read 1.5 s after the start
    ASSERT_FALSE(LevelManager::instance->blockBonusLevel);
    const Platform::Ref<RearWheelDrive> before = RearWheelDrive::Instance();
    LevelManager::instance->LoadLevel(true); // the next level asked for after level 3, as its offer panel does
    ASSERT_TRUE(RunUntil([] { return MenuManager::instance->ActivePanelName() == "BONUS_LVL_OFFER"; }, 2.0));
    Platform::InputScript script;
    script.steps = {{0.5, Platform::InputEvent::PointerDown(2, {}), "Menus/BonusLevelOffer/NoThanks"},
                    {0.6, Platform::InputEvent::PointerUp(2, {}), "Menus/BonusLevelOffer/NoThanks"}};
    PlayScript(std::move(script));
    ASSERT_TRUE(RunUntil([&] { return !before && RearWheelDrive::Instance(); }, 10.0)) << "no level loaded";
    EXPECT_EQ(LevelLoader::instance->LevelInPlay()->levelID, "level_4");
    EXPECT_EQ(Platform::FindObjectOfType<BonusLevelWinningCondition>(), nullptr);
    for (const auto& call : MediationPlatform::Agent().Bridge().Calls()) EXPECT_NE(call.method, "showRewardedVideo");
}

// The writer's document reads back as the script it was made from, whatever kind of step it holds.
TEST(SessionScriptJsonTest, EveryKindOfStepReadsBackAsWritten)
{
    using Platform::InputEvent;
    Platform::InputScript script;
    script.steps = {{0.0, InputEvent::PointerDown(1, {}), "Hud/Drive"},
                    {0.0, InputEvent::PointerDown(0, {300.0f, 400.0f})},
                    {1.1300, InputEvent::Drag(0, {328.11f, 397.34f})},
                    {2.5, InputEvent::KeyDown(Platform::KeyCode::LeftArrow)},
                    {2.75, InputEvent::KeyUp(Platform::KeyCode::LeftArrow)},
                    {9.59, InputEvent::PointerUp(0, {448.15f, 273.47f})},
                    {9.6, InputEvent::PointerUp(1, {}), "Hud/Drive"},
                    {12.0, InputEvent::Close()}};
    const auto read = ReadInputScript(InputScriptJson(script));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.script.steps, script.steps);
}

} // namespace
