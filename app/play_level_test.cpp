// The game played headless from a fresh install: the real launch, the shipped content and the shipped input script
// for level 1 (the drive, then the summary's controls), on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/launch_test_fixture.h"
#include "game/economy/store_fast.h"
#include "game/input/input_script_reader.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/stored_settings.h"

namespace {

using namespace Rovanta;
using Rovanta::Testing::Assets;

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayLevelTest : public Rovanta::Testing::LaunchTest {};

TEST_F(PlayLevelTest, ShippedScriptDrivesLevelOneToItsGoalCollectsTheRewardAndGoesOnToLevelTwo)
{
    Launch();

    // The framework starts, enters "onLevel", loads level 1 and spawns its car.
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(RearWheelDrive::Instance()); }, 10.0)) << "no vehicle spawned";
    ASSERT_TRUE(GameManager::instance);
    ASSERT_TRUE(LevelManager::instance);
    const auto rules = GameManager::instance;
    const auto drive = RearWheelDrive::Instance();
    ASSERT_TRUE(RunUntil([&] { return drive->Rig() != nullptr; }, 1.0));
    pump.Frames(10); // let the car settle on its wheels
    const float startZ = drive->GetTransform().Position().z;

    auto script = ReadInputScript(ReadText(Assets / "InputScripts" / "level_1.json"));
    ASSERT_EQ(script.error, "");
    input.Play(std::move(script.script));
    // What the drive control's first press does: the level starts and the car drives.
    rules->isLevelStarted = true;
    drive->StartDriving();
    ASSERT_TRUE(drive->IsDriving());

    ASSERT_TRUE(RunUntil([&] { return rules->levelEnd; }, 30.0))
        << "the car stopped at z = " << drive->GetTransform().Position().z << " (from " << startZ << ")";
    EXPECT_TRUE(rules->levelPassed);
    EXPECT_EQ(rules->playerLives, 3);
    EXPECT_FALSE(drive->IsDriving()) << "the goal locks the car";
    EXPECT_FALSE(drive->CanEvenDriving());
    EXPECT_EQ(rules->coinsReward, 50 * 4) << "level 1's reward, four times for three lives";

    // The script goes on past the win as a player does: it collects the reward on the success panel, which pays it
    // on top of the coins taken on the course, and passes the vehicle offer that follows; level 2 loads.
    ASSERT_TRUE(StoreFast::instance);
    const int taken = StoreFast::instance->coins;
    const auto loader = LevelLoader::instance;
    ASSERT_TRUE(loader);
    ASSERT_TRUE(RunUntil([&] { return StoreFast::instance->coins != taken; }, 10.0)) << "the collect control paid nothing";
    EXPECT_EQ(StoreFast::instance->coins, taken + 200);
    ASSERT_TRUE(RunUntil([&] { return loader->LevelInPlay() && loader->LevelInPlay()->levelID == "level_2"; }, 15.0))
        << "level 2 did not load";
    EXPECT_EQ(loader->actualLevelIndex, 1);
    EXPECT_TRUE(RunUntil([] { return RearWheelDrive::Instance() && RearWheelDrive::Instance()->Rig(); }, 5.0))
        << "level 2's car";
    EXPECT_FALSE(input.IsPlaying()) << "every step of the script was played";

    // What a second run starts from: the reward and the unlocked level are in the store on disk.
    const std::filesystem::path store = Platform::StoredSettings::Current()->File();
    const auto reopened = Platform::StoredSettings::Open(store);
    EXPECT_EQ(reopened->GetInt(StoreFast::CoinsKey, -1), taken + 200);
    EXPECT_EQ(reopened->GetInt(LevelManager::UnlockedLevelKey, -1), 1) << "level 2 is unlocked";
}

TEST_F(PlayLevelTest, ShippedCarStandsStillOnItsBrakesAndIsDrawnBetweenItsSteps)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(RearWheelDrive::Instance()); }, 10.0)) << "no vehicle spawned";
    const auto drive = RearWheelDrive::Instance();
    ASSERT_TRUE(RunUntil([&] { return drive->Rig() != nullptr; }, 1.0));
    EXPECT_EQ(drive->Rig()->Interpolation(), Platform::RigidbodyInterpolation::Interpolate)
        << "the chase camera follows a car that moves in every frame";

    // Not driving, the car holds on its brakes where it stands.
    pump.Frames(60);
    ASSERT_FALSE(drive->IsDriving());
    const Platform::Vector3 parked = drive->Rig()->Position();
    pump.Frames(300);
    EXPECT_LT(Platform::Vector3::Distance(drive->Rig()->Position(), parked), 1e-3f);
}

} // namespace
