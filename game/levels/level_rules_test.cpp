// The level rules on the real frame loop and physics: lives, the countdown, the end panels and ball levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/economy/banners.h"
#include "game/levels/ball_behaviour.h"
#include "game/levels/balls_manager.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/rules_seams.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Rovanta {
namespace {

// Stands in for the menus and the HUD: records the panels shown and the HUD calls.
class ScreenProbe final : public Platform::Component, public IMenuPanels, public IHud {
public:
    std::vector<std::string> panels;
    int reverseShown = 0;
    std::string ActivePanelName() const override { return panels.empty() ? std::string() : panels.back(); }
    void ShowPanelBasedOnName(std::string_view name) override { panels.emplace_back(name); }
    void HideActivePanel() override {}
    void Brake() override {}
    void ShowReverse() override { ++reverseShown; }
    void HideReverse() override {}
    void ShowQarn() override {}
    void ShowTime(float) override {}
    void SetBallsCounter(int, int) override {}
    void ShowReleaseToBreak() override {}
};

// A started level with a reward of 50, 3 lives and no invincibility, on recording screens. `ends`
// takes one entry per LevelEnd, so its size shows whether a level ended twice.
class LevelRulesTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        screens = &Make("Screens").AddComponent<ScreenProbe>();
        rules = &Make("GameManager").AddComponent<GameManager>();
        hits = &Make("Hits").AddComponent<ColliderDetectionManager>();
        rules->LevelEnd.Add([this](bool won) { ends.push_back(won); });
        Frame();
        // Panels shown while the objects start do not belong to a test. The level is then
        // announced before it is marked as started, because announcing one opens a new run.
        screens->panels.clear();
        rules->SetLevelRewardAndInvincibility(50, false);
        rules->isLevelStarted = true;
    }

    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
    ScreenProbe* screens = nullptr;
    GameManager* rules = nullptr;
    ColliderDetectionManager* hits = nullptr;
    std::vector<bool> ends;
};

// The factor doubles with each further life left: 1 life gives 50 * 1, 2 give 50 * 2 = 100, 3 give
// 50 * 4 = 200. A level lost on time gets the same reward as a won one; the panel and
// `levelPassed` differ.
TEST_F(LevelRulesTest, RewardIsMultipliedByTheLivesLeftOnWinAndOnTimesUp)
{
    struct Case { int lives; bool won; int reward; const char* panel; };
    const Case cases[] = {
        {3, true, 200, "END_WITH_SUCCESS"}, {2, true, 100, "END_WITH_SUCCESS"}, {1, true, 50, "END_WITH_SUCCESS"},
        {3, false, 200, "END_FAIL_TIMES_UP"}, {2, false, 100, "END_FAIL_TIMES_UP"}, {1, false, 50, "END_FAIL_TIMES_UP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + (c.won ? " won" : " times up"));
        // Announcing the level again reopens the decided result and puts the reward back to 50.
        // Without it the second case would be ignored.
        rules->SetLevelRewardAndInvincibility(50, false);
        rules->SetLives(c.lives);
        screens->panels.clear();
        rules->FinishGameWithSuccess(c.won, FailedType::timesUp);
        EXPECT_EQ(rules->coinsReward, c.reward);
        EXPECT_EQ(rules->levelPassed, c.won);
        EXPECT_EQ(screens->panels, std::vector<std::string>{c.panel});
    }
}

// With 1 s on the clock, nothing has ended at 0.9 s and exactly one end has come by 1.4 s. The
// time then reads exactly 0, not a negative remainder of the last frame.
TEST_F(LevelRulesTest, CountdownRunningOutEndsTheLevelOnceWithNoTimeLeft)
{
    rules->lvlsOnTime = true;
    rules->tmpTime = 1.0f;
    AdvanceSeconds(0.9);
    EXPECT_TRUE(ends.empty());
    AdvanceSeconds(0.5);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(rules->tmpTime, 0.0f);
    EXPECT_EQ(screens->panels, std::vector<std::string>{"END_FAIL_TIMES_UP"});
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Times UP!"));

    rules->AddTimeForVideo(30.0f);
    EXPECT_EQ(rules->tmpTime, 30.0f) << "the time left becomes the bought time, it is not added";
    AdvanceSeconds(1.0);
    EXPECT_NEAR(rules->tmpTime, 29.0f, 0.05f);
}

// The summary shared by the playground and the bonus level hears how a timed level ended, before the level's end.
class BonusSummaryProbe final : public Platform::Component, public IBonusSummary {
public:
    std::vector<FinishBonusLevelType> kinds;
    int coins = 0;
    // The state of `levelEnd` when the summary was last called. The test wants false: the summary
    // is told while the level does not yet count as ended.
    bool endedBefore = false;
    void AddCoins(int x) override { coins += x; }
    void RefreshData(FinishBonusLevelType type) override
    {
        kinds.push_back(type);
        endedBefore = GameManager::instance && GameManager::instance->levelEnd;
    }
};

// A BonusLevelWinningCondition in the scene tells the bonus level from the playground. In the last
// case two coins worth 3 and 4 meet the goal of 2 coins and add up to 7; the 0.5 s clock is set as
// well, yet getAllCoins must stay the only kind reported.
TEST_F(LevelRulesTest, TheCountdownAndTheLastBonusCoinTellTheSharedSummaryHowTheLevelEnded)
{
    auto& summary = Make("BonusSummary").AddComponent<BonusSummaryProbe>();
    struct Case {
        const char* name;
        bool bonusLevel;
        bool allCoins;
        FinishBonusLevelType kind;
    };
    for (const Case& c : {Case{"the playground's time up", false, false, FinishBonusLevelType::timesUpInPlayground},
                          Case{"the bonus level's time up", true, false, FinishBonusLevelType::timesUpInBonusLvl},
                          Case{"every bonus coin", true, true, FinishBonusLevelType::getAllCoins}}) {
        SCOPED_TRACE(c.name);
        summary.kinds.clear();
        summary.coins = 0;
        auto& level = Make("Level");
        if (c.bonusLevel) {
            auto& condition = level.AddComponent<BonusLevelWinningCondition>();
            condition.coinsAmountToCollect = 2;
            if (c.allCoins) {
                condition.IncreaseCollectedCounter(3);
                condition.IncreaseCollectedCounter(4);
            }
        }
        rules->lvlsOnTime = true;
        rules->tmpTime = 0.5f;
        AdvanceSeconds(1.0);
        EXPECT_EQ(summary.kinds, std::vector<FinishBonusLevelType>{c.kind});
        EXPECT_FALSE(summary.endedBefore);
        EXPECT_EQ(summary.coins, c.allCoins ? 7 : 0);
        Platform::Destroy(level);
        rules->AddTimeForVideo(0.0f); // a new run
        // The bought time is 0 s, so the clock is switched off before the next frame; left on, it
        // could end the new run there.
        rules->lvlsOnTime = false;
        Frame();
    }
}

// Lives go 3, 2, 1, 0. Each wait of 1.1 s outlasts the second of forgiveness, and LevelEnd comes
// only with the hit that takes the last life.
TEST_F(LevelRulesTest, HitsCostOneLifePerSecondAndTheLastLifeEndsTheLevelAsCrashed)
{
    hits->VehicleHit();
    hits->VehicleHit();
    EXPECT_EQ(rules->playerLives, 2) << "the second hit within a second is forgiven";
    AdvanceSeconds(1.1);
    hits->VehicleHit();
    EXPECT_EQ(rules->playerLives, 1);
    EXPECT_TRUE(ends.empty());
    AdvanceSeconds(1.1);
    hits->VehicleHit();
    EXPECT_EQ(rules->playerLives, 0);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(screens->panels, std::vector<std::string>{"END_FAIL_CRASHED"});
}

// Either condition is enough to protect the lives, so they are checked apart: three calls, as many
// as there are lives, while invincible, then one with invincibility off and the level not started.
TEST_F(LevelRulesTest, InvincibleOrNotStartedLevelLosesNoLife)
{
    rules->SetLevelRewardAndInvincibility(50, true);
    for (int i = 0; i < 3; ++i) rules->DecreaseLive();
    EXPECT_EQ(rules->playerLives, 3);
    rules->SetLevelRewardAndInvincibility(50, false);
    rules->SetLevelStarted(false);
    rules->DecreaseLive();
    EXPECT_EQ(rules->playerLives, 3);
}

// The first result closes the run, so the lost lives and the failure after it change nothing. The
// reward is 50 * 4 = 200 and would be 800 if the second call multiplied it again. Announcing the
// next level opens a new run, whose failure is recorded.
TEST_F(LevelRulesTest, ResultIsDecidedOncePerRun)
{
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    for (int i = 0; i < 3; ++i) rules->DecreaseLive(); // a crash trigger after the win
    rules->FinishGameWithSuccess(false, FailedType::vehicleCrashed);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_TRUE(rules->levelPassed);
    EXPECT_EQ(rules->playerLives, 3);
    EXPECT_EQ(rules->coinsReward, 200) << "the reward is multiplied once";

    rules->SetLevelRewardAndInvincibility(50, false); // the next level's template
    rules->isLevelStarted = true;
    rules->FinishGameWithSuccess(false, FailedType::ballLose);
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

// `n` counts from 0 and `first` from 1. With first 4 and interval 5 the panel is due when n + 1 is
// 4, 9 or 14, so at n = 3, 8 and 13. An interval of 0 leaves the first show only: 3 is due, 8 is
// not.
TEST(RateUsScheduleTest, DueAtTheFirstShowAndEveryIntervalAfter)
{
    struct Case { int n, first, interval; bool due; };
    const Case cases[] = {{3, 4, 5, true}, {8, 4, 5, true}, {13, 4, 5, true}, {4, 4, 5, false}, {2, 4, 5, false},
                          {3, 4, 0, true}, {8, 4, 0, false}, {0, 1, 1, true}, {5, 1, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::IsRateUsDue(c.n, c.first, c.interval), c.due) << c.n << " " << c.first << " " << c.interval;
}

// First show 1 and interval 1 make the rating due after every won level, so it is
// ChangeRateUs(true) that makes the second win show the other panel.
TEST_F(LevelRulesTest, RatingPanelReplacesTheSuccessPanelUntilThePlayerRated)
{
    auto& ads = Make("Ads").AddComponent<Banners>();
    ads.RATEME_ENABLED = true;
    ads.RATEME_FIRST_SHOW = 1;
    ads.RATEME_INTERVAL = 1;
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    EXPECT_EQ(screens->ActivePanelName(), "RATE_US_PANEL");
    rules->ChangeRateUs(true);
    rules->SetLevelRewardAndInvincibility(50, false);
    rules->FinishGameWithSuccess(true, FailedType::animalKilled);
    EXPECT_EQ(screens->ActivePanelName(), "END_WITH_SUCCESS");
}

// Balls on the real physics: each goes into the goal hole or a loss volume by being moved there.
class BallLevelTest : public LevelRulesTest {
protected:
    // The layer names are set before the base SetUp, which already creates the rules objects and
    // runs a frame. The goal covers x 18 to 22 and the loss volume -22 to -18, clear of the balls'
    // starting places at 0, 2 and 4.
    void SetUp() override
    {
        Platform::Layers::SetLayerName(9, "NotCauseVehicleHit");
        Platform::Layers::SetLayerName(10, "NotCauseVehicleHit_ball");
        Platform::Layers::SetLayerName(11, "BallWhole");
        Platform::Layers::SetLayerName(12, "LoseBall");
        LevelRulesTest::SetUp();
        Volume("Goal", 11, {20, 0, 0});
        Volume("Loss", 12, {-20, 0, 0});
        MakeBalls();
    }
    // A ball level of three balls, replacing the previous one.
    void MakeBalls()
    {
        // On the first call there is nothing to destroy. Later the old manager and balls go first,
        // and a frame passes before the new manager is made, so that the two sets do not mix.
        if (manager) Platform::Destroy(manager->GetGameObject());
        for (BallBehaviour* ball : balls) Platform::Destroy(ball->GetGameObject());
        balls.clear();
        Frame();
        manager = &Make("Balls").AddComponent<BallsManager>();
        for (int i = 0; i < 3; ++i) {
            auto& ball = Make("Ball");
            ball.GetTransform().SetPosition({static_cast<float>(i) * 2, 0, 0});
            ball.AddComponent<Platform::Rigidbody>().Configure({.useGravity = false});
            ball.AddComponent<Platform::SphereCollider>();
            balls.push_back(&ball.AddComponent<BallBehaviour>());
        }
        Frame();
    }
    void Volume(const char* name, int layer, Platform::Vector3 at)
    {
        auto& volume = Make(name);
        volume.SetLayer(layer);
        volume.GetTransform().SetPosition(at);
        volume.AddComponent<Platform::BoxCollider>().Configure({.size = {4, 4, 4}, .isTrigger = true});
    }
    // Any letter other than 'S' sends the ball to the loss volume. The two frames let the physics
    // notice the overlap.
    void Send(BallBehaviour& ball, char where)
    {
        ball.Rigid()->SetPosition(where == 'S' ? Platform::Vector3{20, 0, 0} : Platform::Vector3{-20, 0, 0});
        Frames(2);
    }

    Platform::PhysicsSystem physics{Engine()};
    BallsManager* manager = nullptr;
    std::vector<BallBehaviour*> balls;
};

// Two goals of three win, with the loss first or last. A lost ball also costs a life unless the
// level is invincible, which is why LLL ends once as lost balls and once as crashed. The three
// losses come within six frames, so the second of forgiveness after a vehicle hit does not hold
// for them.
TEST_F(BallLevelTest, SequencesOfGoalsAndLossesEndTheLevelOnce)
{
    struct Case { const char* sequence; bool invincible; std::vector<bool> ends; const char* panel; };
    const Case cases[] = {
        {"SSS", false, {true}, "END_WITH_SUCCESS"},
        {"SSL", false, {true}, "END_WITH_SUCCESS"},
        {"LSS", false, {true}, "END_WITH_SUCCESS"},
        {"LLL", true, {false}, "END_FAIL_LOSE_BALLS"},
        {"LLL", false, {false}, "END_FAIL_CRASHED"}, // the lives run out with the third ball
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence + std::string(c.invincible ? " invincible" : ""));
        rules->SetLevelRewardAndInvincibility(50, c.invincible);
        rules->SetLives(3);
        rules->isLevelStarted = true;
        ends.clear();
        screens->panels.clear();
        for (int i = 0; i < 3; ++i) Send(*balls[static_cast<std::size_t>(i)], c.sequence[i]);
        AdvanceSeconds(0.6);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(screens->panels, std::vector<std::string>{c.panel});
        // The balls have been moved and counted, so the next case needs new ones.
        MakeBalls();
    }
}

// A scored ball is out of play: the loss volume neither marks it lost nor costs a life, and a
// second visit to the goal adds nothing. Its object is then on layer 10, and ResetPosition makes
// it countable again.
TEST_F(BallLevelTest, ScoredBallIsNotCountedAgainNorLost)
{
    Send(*balls[0], 'S');
    Send(*balls[0], 'L');
    // A spot clear of both volumes, so that the next move to the goal is a fresh entry.
    balls[0]->Rigid()->SetPosition({0, 10, 0});
    Frames(2);
    Send(*balls[0], 'S');
    EXPECT_EQ(manager->TmpBalls(), 1);
    EXPECT_FALSE(balls[0]->IsBallLose());
    EXPECT_EQ(rules->playerLives, 3);
    EXPECT_EQ(balls[0]->GetGameObject().Layer(), 10);

    balls[0]->ResetPosition();
    EXPECT_TRUE(balls[0]->CanBeCounted());
    EXPECT_EQ(manager->TmpBalls(), 1) << "a restart keeps the count";
}

// The countdown runs once the level has started, from the time set when the level was announced (the HUD sets it
// for timed levels); a level announced without one runs without a limit; a video's extra time is not replaced.
TEST_F(LevelRulesTest, AStartedLevelCountsDownOnlyTheTimeItWasGiven)
{
    auto level = std::make_shared<Platform::Template>("Course");
    LevelDefinition definition;
    definition.levelID = "course";
    definition.timeToEnd = 12.0f;
    definition.levelReward = 50;
    definition.levelKitform = level;
    auto& loader = Make("Loader").AddComponent<LevelLoader>();
    loader.levelsConfig = std::make_shared<LevelsConfig>();
    // The definition is handed over directly, so the level list can stay empty. Loading clears
    // `isLevelStarted`, and with no HUD in the scene the test sets the clock itself.
    loader.LoadLevelKitform(definition);
    EXPECT_FALSE(rules->isLevelStarted) << "a new template is a new run";
    rules->lvlsOnTime = false;
    rules->isLevelStarted = true;
    // 13 s is longer than the definition's 12 s, so a limit taken from it in spite of `lvlsOnTime`
    // being off would show.
    AdvanceSeconds(13.0);
    EXPECT_FALSE(rules->IsResultDecided()) << "no time limit";
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Level 'course' started: no time limit, 3 lives"));

    loader.LoadLevelKitform(definition);
    rules->lvlsOnTime = true;
    rules->tmpTime = definition.timeToEnd;
    Frames(5);
    EXPECT_EQ(rules->tmpTime, 12.0f) << "nothing counts before the start";
    rules->isLevelStarted = true;
    Frame();
    EXPECT_NEAR(rules->tmpTime, 12.0f - 0.02f, 1e-4f);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Level 'course' started: 12 s on the clock, 3 lives"));
    AdvanceSeconds(13.0);
    EXPECT_TRUE(rules->IsResultDecided());
    EXPECT_EQ(screens->panels, std::vector<std::string>{"END_FAIL_TIMES_UP"});
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Level 'course' failed (timesUp): END_FAIL_TIMES_UP, 3 lives left, reward 200 coins"));

    // This reopens the decided run with 30 s. One frame later the clock must read 29.98; had the
    // level's own 12 s been put back, it would read about 11.98.
    rules->AddTimeForVideo(30.0f);
    Frame();
    EXPECT_NEAR(rules->tmpTime, 30.0f - 0.02f, 1e-4f) << "the video's time stays";
}

} // namespace
} // namespace Rovanta
