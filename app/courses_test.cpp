// The eight normal levels as shipped, each played from a fresh install through the real launch and started by a
// press of the HUD's drive control: its own recorded script presses it and steers to the goal with three lives,
// through its objects, taking every coin on the way (each paid into the wallet once); a wheel held centred runs into
// the first obstacle; driving into that obstacle three times costs the three lives and ends the level as crashed; a
// level left standing has no time limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "game/economy/coins_counter_on_bonus_lvl.h"
#include "game/economy/store_fast.h"
#include "game/levels/bonus_coin.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/boost_zone.h"
#include "game/levels/finish_game_with_crash.h"
#include "game/levels/level_props.h"
#include "game/levels/level_texts.h"
#include "game/levels/parking_gate.h"
#include "game/levels/quick_time_event.h"
#include "game/levels/light_loader.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/car_steering_ai.h"
#include "core/reflection/type_registry.h"
#include "platform/engine/engine.h"
#include "platform/graphics/text_mesh.h"

namespace {

using namespace Rovanta;
using Rovanta::Testing::CourseScriptPath;
using Rovanta::Testing::ReadText;

class CoursesTest : public Rovanta::Testing::CourseSession, public ::testing::WithParamInterface<int> {
protected:
    float TimeToEnd() const { return LevelLoader::instance->LevelInPlay()->timeToEnd; }

    // The route passes every object the course places for its driver: each has fired.
    template <typename T, typename Fired>
    static void ExpectMet(Fired fired)
    {
        for (const T* object : Platform::FindObjectsOfType<T>()) {
            EXPECT_TRUE(fired(*object)) << "'" << object->Name() << "' was never met";
        }
    }
    static void ExpectEveryObjectOnTheCourseMet()
    {
        ExpectMet<BoostZone>([](const auto& pad) { return pad.IsAlreadyTaken(); });
        ExpectMet<QuickTimeActivator>([](const auto& activator) { return activator.IsAlreadyUsed(); });
        ExpectMet<QuickTimeEvent>([](const auto& event) { return event.CanPerformQTE(); });
        ExpectMet<ParkingActivator>([](const auto& activator) {
            return activator.parkingGate && activator.parkingGate->IsOpened();
        });
        ExpectMet<ParkingGate_HoldTillVehicleExitTrigger>([](const auto& hold) { return hold.IsEntered(); });
        ExpectMet<ReleaseToBreakActivate>([](const auto& hint) { return hint.IsAlreadyShowed(); });
        ExpectMet<TextToShowOnTrigger>([](const auto& text) { return text.IsActivated(); });
        ExpectMet<Destructible>([](const auto& prop) { return prop.CanBeDestructed(); });
    }
};

// The coins on each course as its template places them: coins, coin packs (three coins each, as many packs as the
// level's spawner places) and chests (six tenths of the previous level's reward).
constexpr int CoinsOnTheCourse[Rovanta::Testing::ShippedNormalLevels] = {2, 4, 4, 1 + 3 * 3, 4, 3 + 90, 5, 2 + 3 * 3};

TEST_P(CoursesTest, ItsShippedScriptSteersItToTheGoalWithThreeLives)
{
    const int level = GetParam();
    ASSERT_TRUE(StartCourse(level));
    auto script = ReadInputScript(ReadText(CourseScriptPath(level)));
    ASSERT_EQ(script.error, "");
    int collected = 0;
    Platform::ScopedSubscription coins(BonusCoin::BonusCoinCollected(), [&](int value) { collected += value; });
    const int walletBefore = StoreFast::instance->coins;
    PlayScript(std::move(script.script));
    ASSERT_TRUE(PressDrive()) << Story();

    ASSERT_TRUE(RunToResult(TimeToEnd() + 1.0)) << "the car stopped at " << drive->GetTransform().Position().x << ", "
                                                << drive->GetTransform().Position().z << "\n" << Story();
    EXPECT_TRUE(rules->levelPassed) << Story();
    EXPECT_EQ(rules->playerLives, 3) << Story();
    EXPECT_NE(Story().find("won: END_WITH_SUCCESS, 3 lives left"), std::string::npos) << Story();
    for (const BonusCoin* coin : Platform::FindObjectsOfType<BonusCoin>()) {
        EXPECT_TRUE(coin->IsTaken()) << "a coin left at " << coin->GetTransform().Position().x << ", "
                                     << coin->GetTransform().Position().z;
    }
    EXPECT_EQ(collected, CoinsOnTheCourse[level]);
    EXPECT_EQ(StoreFast::instance->coins - walletBefore, CoinsOnTheCourse[level]) << "the wallet was paid otherwise";
    ExpectEveryObjectOnTheCourseMet();
}

TEST_P(CoursesTest, AWheelHeldCentredRunsIntoTheFirstObstacle)
{
    ASSERT_TRUE(StartCourse(GetParam()));
    PlayScript(CentredWheel());
    ASSERT_TRUE(PressDrive()) << Story();

    ASSERT_TRUE(RunUntil([&] { return rules->playerLives < 3 || rules->IsResultDecided(); }, TimeToEnd()))
        << "the car reached " << drive->GetTransform().Position().z << "\n" << Story();
    EXPECT_FALSE(rules->levelPassed);
    EXPECT_NE(Story().find("a life lost to a hit on 'Obstacle0'"), std::string::npos) << Story();
}

TEST_P(CoursesTest, DrivingIntoTheFirstObstacleThreeTimesCostsTheLivesAndEndsCrashed)
{
    ASSERT_TRUE(StartCourse(GetParam()));
    std::vector<int> lives;
    Platform::ScopedSubscription watch(rules->LivesAmountChanged, [&](int n) { lives.push_back(n); });
    PlayScript(CentredWheel());
    ASSERT_TRUE(PressDrive()) << Story();

    for (int hit = 1; hit <= 3; ++hit) {
        ASSERT_TRUE(RunUntil([&] { return rules->playerLives == 3 - hit; }, 20.0)) << "hit " << hit << "\n" << Story();
        if (hit == 3) break;
        // Back off in reverse, then at it again.
        drive->ReverseGear(true);
        pump.AdvanceSeconds(1.5);
        drive->ReverseGear(false);
    }
    pump.Frames(5);

    EXPECT_EQ(lives, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(rules->IsResultDecided());
    EXPECT_FALSE(rules->levelPassed);
    EXPECT_NE(Story().find("failed (vehicleCrashed): END_FAIL_CRASHED, 0 lives left"), std::string::npos) << Story();
    EXPECT_EQ(Story().find("lost to a hit on 'Obstacle1'"), std::string::npos) << "a life went elsewhere\n" << Story();
}

// A normal level has no time limit: started and left standing, it is still undecided long after its time.
TEST_P(CoursesTest, StandingStillNeverRunsOutOfTime)
{
    ASSERT_TRUE(StartCourse(GetParam()));
    const Platform::Vector3 start = drive->GetTransform().Position();
    rules->isLevelStarted = true; // the level has started; the car is not driven

    ASSERT_FALSE(RunToResult(TimeToEnd() + 2.0)) << "a normal level ran out of time\n" << Story();
    EXPECT_FALSE(rules->lvlsOnTime);
    EXPECT_EQ(rules->playerLives, 3);
    EXPECT_LT((drive->GetTransform().Position() - start).Magnitude(), 0.5f);
    EXPECT_NE(Story().find("started: no time limit"), std::string::npos) << Story();
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CoursesTest, ::testing::Range(0, Rovanta::Testing::ShippedNormalLevels),
                         [](const auto& info) { return "level_" + std::to_string(info.param + 1); });

class ShippedCoursesTest : public Rovanta::Testing::CourseSession {};

// What a player would recognise as eight levels: each course its own length and lighting, at least four sceneries,
// a path with at least two changes of direction, and an obstacle on the line the car starts on.
TEST_F(ShippedCoursesTest, EightDistinctCoursesOverAtLeastFourSceneries)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return LevelLoader::instance && LevelLoader::instance->levelsConfig; }, 5.0));
    const auto& levels = LevelLoader::instance->levelsConfig->levels;
    ASSERT_EQ(static_cast<int>(levels.size()), Rovanta::Testing::ShippedNormalLevels);
    std::set<std::string> sceneries;
    std::set<float> lengths;
    std::set<const LightDefinition*> lights;
    for (const LevelDefinition& level : levels) {
        SCOPED_TRACE(level.levelID);
        sceneries.insert(std::string(SceneryName(level.scenery)));
        ASSERT_TRUE(level.levelKitform);
        const Platform::GameObject& root = level.levelKitform->Root();
        const Platform::Transform* goal = root.GetTransform().Find("Goal");
        ASSERT_NE(goal, nullptr);
        lengths.insert(goal->LocalPosition().z);
        const auto* lighting = root.GetComponentInChildren<LightLoader>();
        ASSERT_NE(lighting, nullptr);
        lights.insert(lighting->defaultLight.get());
        const auto* helper = root.GetComponentInChildren<CarSteeringAI>();
        ASSERT_NE(helper, nullptr);
        int changes = 0;
        float lastDirection = 0.0f;
        const auto& points = helper->Path().Points();
        for (std::size_t i = 3; i < points.size(); i += 3) {
            const float dx = points[i].x - points[i - 3].x;
            if (dx == 0.0f) continue;
            if (lastDirection != 0.0f && (dx > 0) != (lastDirection > 0)) ++changes;
            lastDirection = dx;
        }
        EXPECT_GE(changes, 2);
        bool blocked = false;
        for (int i = 0; i < root.GetTransform().ChildCount(); ++i) {
            const Platform::Transform* child = root.GetTransform().GetChild(i);
            if (child->GetGameObject().Name().rfind("Obstacle", 0) == 0 && std::abs(child->LocalPosition().x) < 1.0f) blocked = true;
        }
        EXPECT_TRUE(blocked) << "nothing stands on the starting line";
    }
    EXPECT_GE(sceneries.size(), 4u);
    EXPECT_EQ(lengths.size(), levels.size());
    EXPECT_EQ(lights.size(), levels.size());
    for (const auto& name : sceneries) {
        const auto scenes = Platform::Engine::Current().Scenes().GetSceneSource()->SceneNames();
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end()) << name << " has no scene";
    }
}

// The goal texts as content names them: each name of the goal enumeration shows its own text, and the first
// level's sign, written when its template wakes, tells its goal.
TEST_F(ShippedCoursesTest, EachGoalNameShowsItsOwnText)
{
    ASSERT_TRUE(StartCourse(0));
    const auto* sign = Platform::FindObjectOfType<TextToShowOnTrigger>();
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(sign->textMesh);
    EXPECT_EQ(sign->textMesh->text, "Reach the Parking");

    const auto* intros = Mirvalen::Reflection::TypeRegistry::Current().Find("Rovanta.textIntros");
    ASSERT_NE(intros, nullptr);
    const std::map<std::string, std::string> expected = {
        {"reachParking", "Reach the Parking"}, {"findWayOut", "Find a Way Out"}, {"climbTower", "Climb the Tower"},
        {"jumpGaps", "Jump the Gaps"}, {"raceToFinish", "Race to the Finish"}, {"scoreGoal", "Score a Goal"},
        {"scoreGoal_2", "Score 2 Goals"}, {"scoreGoal_3", "Score 3 Goals"},
        {"push2Balls", "Push 2 Balls into Any Goal"}, {"push3Balls", "Push 3 Balls into Any Goal"},
        {"pushBallFlag", "Push Ball to Flag"}, {"pushAllBallsFlag", "Push All Balls to Flag"},
        {"scoreGolfHole", "Score in the Golf Hole"}, {"pushBallsIntoWater", "Push All Balls into Water"},
        {"pushCarsIntoWater", "Push All Cars into Water"}, {"pushCarsOff", "Push All Cars Off"}};
    TextToShowOnTrigger goal;
    std::map<std::string, std::string> shown;
    for (const auto& member : intros->EnumMembers()) {
        goal.txtIntro = static_cast<textIntros>(member.value);
        shown[member.name] = goal.Text();
    }
    EXPECT_EQ(shown, expected);
}

// The stored index is read when the level manager wakes, which in the shipped game scene is before the level loader
// (and its level list) exists: the index is kept inside the list when the first level loads.
class StoredIndexTest : public Rovanta::Testing::CourseSession, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StoredIndexTest, AnIndexOutsideTheListLoadsTheNearestLevelAndSpawnsItsCar)
{
    const auto [stored, loaded] = GetParam();
    Platform::StoredSettings::Current()->SetInt(LevelManager::UnlockedLevelKey, stored);
    Launch();
    ASSERT_TRUE(RunUntil([] { return RearWheelDrive::Instance() && RearWheelDrive::Instance()->Rig(); }, 10.0))
        << "no car spawned for the stored index " << stored;
    EXPECT_EQ(LevelLoader::instance->actualLevelIndex, loaded);
    EXPECT_EQ(LevelManager::instance->unlockedLevelIndex, loaded);
    EXPECT_EQ(LevelLoader::instance->LevelInPlay()->levelID, "level_" + std::to_string(loaded + 1));
}

INSTANTIATE_TEST_SUITE_P(ShippedGameScene, StoredIndexTest,
                         ::testing::Values(std::pair{20, Rovanta::Testing::ShippedNormalLevels - 1}, std::pair{-5, 0}));

// The parking lot's waypoint car is placed from content with its four wheels and target, and stands braked until
// its driving switch is pressed.
TEST_F(ShippedCoursesTest, TheParkingLotsWaypointCarStandsBrakedOnItsWheels)
{
    ASSERT_TRUE(StartCourse(0));
    auto* waypointCar = Platform::FindObjectOfType<CarAIControl>();
    ASSERT_NE(waypointCar, nullptr);
    auto* model = waypointCar->GetGameObject().GetComponent<CarController>();
    ASSERT_NE(model, nullptr);
    const Platform::Vector3 start = waypointCar->GetTransform().Position();
    pump.AdvanceSeconds(2.0);
    const Platform::Vector3 moved = waypointCar->GetTransform().Position() - start;
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.5f) << "the handbraked car rolled away";
    EXPECT_GT(waypointCar->GetTransform().Position().y, 0.2f) << "the car fell through the ground";
    EXPECT_FALSE(waypointCar->IsDriving());
}

// The two levels outside the list, reached as the offer panel and the playground button reach them.
class SpecialLevelsTest : public Rovanta::Testing::CourseSession {
protected:
    // From a fresh start in level 1, loads the level list's `which` and waits for its vehicle.
    void LoadSpecial(LevelDefinition LevelsConfig::*which)
    {
        ASSERT_TRUE(StartCourse(0));
        const LevelDefinition& definition = Levels().*which;
        LevelLoader::instance->LoadLevel(definition);
        ASSERT_TRUE(RunUntil([&] { return LevelLoader::instance->LevelInPlay()->levelID == definition.levelID; }, 5.0));
        ASSERT_TRUE(RunUntil([] { return RearWheelDrive::Instance() && RearWheelDrive::Instance()->Rig(); }, 5.0));
        pump.Frames(10);
        drive = RearWheelDrive::Instance();
    }
    const LevelsConfig& Levels() const { return *LevelLoader::instance->levelsConfig; }
};

TEST_F(SpecialLevelsTest, TheBonusLevelEndsOnItsLastCoinWithTimeLeft)
{
    LoadSpecial(&LevelsConfig::bonusLevel);
    auto condition = BonusLevelWinningCondition::instance;
    ASSERT_TRUE(condition);
    EXPECT_EQ(condition->coinsAmountToCollect, 6);
    ASSERT_TRUE(CoinsCounterOnBonusLvl::instance);
    EXPECT_EQ(CoinsCounterOnBonusLvl::instance->coinsTxt, "0/10");
    const int coinsBefore = StoreFast::instance->coins;
    PlayScript(CentredWheel());
    ASSERT_TRUE(PressDrive()) << Story();

    ASSERT_TRUE(RunToResult(Levels().bonusLevel.timeToEnd)) << Story();
    EXPECT_TRUE(condition->isAllCollected);
    EXPECT_EQ(condition->coinsAmountThatPlayerCollect, 10);
    EXPECT_EQ(CoinsCounterOnBonusLvl::instance->coinsTxt, "10/10");
    condition->IncreaseCollectedCounter(1);
    EXPECT_EQ(condition->coinsAmountThatPlayerCollect, 10) << "a coin after the last one counts no more";
    EXPECT_GT(rules->tmpTime, 0.0f) << "the clock ran out first";
    EXPECT_EQ(StoreFast::instance->coins, coinsBefore) << "the bonus coins count toward the goal, not the wallet";
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "every coin collected (6 coins worth 10)")) << Story();
}

TEST_F(SpecialLevelsTest, ThePlaygroundRunsOutItsClockAndItsPondIsReArmedWhenTheCarIsPutBack)
{
    LoadSpecial(&LevelsConfig::playgroundLevel);
    rules->SetLives(3);
    PlayScript(CentredWheel());
    ASSERT_TRUE(PressDrive()) << Story();

    // The pond takes every life at once, once.
    ASSERT_TRUE(RunUntil([&] { return rules->IsResultDecided(); }, 20.0)) << Story();
    EXPECT_EQ(rules->playerLives, 0);
    EXPECT_NE(Story().find("failed (vehicleCrashed): END_FAIL_CRASHED"), std::string::npos) << Story();
    // Asking for the next level in the playground puts the car back at its spawn point and re-arms the pond.
    const Platform::Vector3 spawn = LevelLoader::instance->levelKitforms.front()->GetTransform().Find("Spawn")->Position();
    LevelManager::instance->LoadLevel(true);
    EXPECT_LT((drive->GetTransform().Position() - spawn).Magnitude(), 0.1f);
    EXPECT_FALSE(FinishGameWithCrash::instance->IsAlreadyActivate());

    // A new run: with the car kept away from the pond the clock runs out, and the playground is left for the
    // normal levels as its end screen does.
    drive->StopDriving();
    rules->SetLevelStarted(false);
    rules->SetLives(3);
    rules->isLevelStarted = true;
    ASSERT_TRUE(RunToResult(Levels().playgroundLevel.timeToEnd + 1.0)) << Story();
    EXPECT_NE(Story().find("'playgroundLevel' failed (timesUp)"), std::string::npos) << Story();
    LevelManager::instance->LoadNormalLevel();
    ASSERT_TRUE(RunUntil([] { return LevelLoader::instance->LevelInPlay()->levelID == "level_1"; }, 5.0));
    ASSERT_TRUE(RunUntil([&] { return RearWheelDrive::Instance() && RearWheelDrive::Instance() != drive; }, 5.0));
}

} // namespace
