// The game played headless from a fresh install: the real launch, the shipped content and the shipped input script
// for level 1, on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/framework_launch.h"
#include "core/content/content_loader.h"
#include "core/content/content_scene_source.h"
#include "core/exceptions.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "game/economy/store_fast.h"
#include "game/input/input_script_reader.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_manager.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace {

using namespace Rovanta;

const std::filesystem::path Assets = ROVANTA_ASSETS_DIR;

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the clean framework start leaves to the tests that play the game: the exception policy and the main-thread
// queue.
void ResetFacades()
{
    Mirvalen::Exceptions::Reset();
    Mirvalen::Utility::ThreadUtility::Reset();
    Mirvalen::Utility::ThreadUtility::SetMainThreadId();
}

// Everything the executable sets up, over a fresh folder, with the content read from the repository's assets.
class PlayLevelTest : public Testing::FrameworkTest {
protected:
    PlayLevelTest()
    {
        ResetFacades();
        auto directories = Platform::Application::Directories();
        directories.dataPath = Assets;
        directories.resourcesPath = Assets / "Resources";
        Platform::Application::SetDirectories(directories);
        Platform::Application::SetBatchMode(true);
    }
    ~PlayLevelTest() override
    {
        // The framework's services stop before the facades they use are reset.
        Mirvalen::Core::Reset();
        ResetFacades();
    }

    // Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
    template <typename F>
    bool RunUntil(F done, double seconds)
    {
        for (double t = 0.0; t < seconds; t += Testing::FramePump::DefaultFrame) {
            if (done()) return true;
            pump.Frame();
        }
        return done();
    }

    Testing::LogCapture log;
    Platform::PhysicsSystem physics{pump.Engine()};
    Platform::InputSystem input{pump.Engine()};
};

TEST_F(PlayLevelTest, ShippedScriptDrivesLevelOneToItsGoalAndTheWinIsPaidAndStored)
{
    FrameworkLaunch launch(pump.Engine());
    Mirvalen::Content::InstallContent(pump.Engine(),
                                      std::make_shared<Mirvalen::Content::ContentLoader>(Platform::Application::DataPath()));
    const auto scenes = pump.Engine().Scenes().GetSceneSource()->SceneNames();
    ASSERT_FALSE(scenes.empty());
    ASSERT_TRUE(pump.Engine().Scenes().LoadScene(scenes.front()));
    launch.AfterFirstSceneLoaded();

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

    // What the summary's collect control pays once it exists.
    ASSERT_TRUE(StoreFast::instance);
    StoreFast::instance->IncreaseCoins(rules->coinsReward);
    const std::filesystem::path store = Platform::StoredSettings::Current()->File();
    const auto reopened = Platform::StoredSettings::Open(store);
    EXPECT_EQ(reopened->GetInt(StoreFast::CoinsKey, -1), 200);
    EXPECT_EQ(reopened->GetInt(LevelManager::UnlockedLevelKey, -1), 1) << "level 2 is unlocked";
}

} // namespace
