// The start of the game exactly as the executable makes it, for the tests of app/: a fresh folder with the content
// and configuration read from the repository's assets, the engine on the manual clock with physics and input, and the
// framework started through the real launch (FrameworkLaunch), whose registration is the one rovanta uses.
//
//   class PlayLevelTest : public Rovanta::Testing::LaunchTest {};
//   TEST_F(PlayLevelTest, Drives) { Launch(); ASSERT_TRUE(RunUntil([] { return Core::IsInitialized(); }, 5.0)); }
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/framework_launch.h"
#include "core/content/content_loader.h"
#include "core/content/content_scene_source.h"
#include "core/exceptions.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/resources/application.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/simulated_vendors.h"
#include "sdk/twsdk.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Rovanta::Testing {

inline const std::filesystem::path Assets = ROVANTA_ASSETS_DIR;
inline const std::filesystem::path PackedResources = ROVANTA_PACKED_RESOURCES_DIR;

class LaunchTest : public ::Testing::FrameworkTest {
protected:
    LaunchTest()
    {
        ResetFacades();
        auto directories = Platform::Application::Directories();
        directories.dataPath = Assets;
        directories.resourcesPath = Assets / "Resources";
        directories.packedResourcesPath = PackedResources;
        Platform::Application::SetDirectories(directories);
        Platform::Application::SetBatchMode(true);
    }
    ~LaunchTest() override
    {
        // The framework's services stop before the facades they use are reset.
        Mirvalen::Core::Reset();
        ResetFacades();
    }

    // What the clean framework start leaves to the tests that play the game: the exception policy, the SDK facade,
    // the simulated device (its answers still on their way land in the queue emptied next) and the main-thread queue.
    static void ResetFacades()
    {
        Mirvalen::Exceptions::Reset();
        Quorvex::Tidewell::TWSDK::Reset();
        Platform::Vendors::ResetSimulatedVendors();
        Mirvalen::Utility::ThreadUtility::Reset();
        Mirvalen::Utility::ThreadUtility::SetMainThreadId();
    }

    // What the executable does around its first scene: the launch, the content, the first scene, the framework's
    // start.
    void Launch()
    {
        launch = std::make_unique<FrameworkLaunch>(pump.Engine());
        Mirvalen::Content::InstallContent(
            pump.Engine(), std::make_shared<Mirvalen::Content::ContentLoader>(Platform::Application::DataPath()));
        const auto scenes = pump.Engine().Scenes().GetSceneSource()->SceneNames();
        ASSERT_FALSE(scenes.empty());
        ASSERT_TRUE(pump.Engine().Scenes().LoadScene(scenes.front()));
        started = launch->AfterFirstSceneLoaded();
        // The shipped start-up waits for the simulated device's remote values, which come on the device's own thread
        // in real time: each answer is let in (and handed over by a frame) before the test's frames count game time.
        for (int hop = 0; hop < 3 && !Mirvalen::Core::IsInitialized(); ++hop) {
            Platform::Vendors::RemoteConfigPlatform::getInstance().Bridge().Flush();
            pump.Frame();
        }
    }

    // Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
    template <typename F>
    bool RunUntil(F done, double seconds)
    {
        for (double t = 0.0; t < seconds; t += ::Testing::FramePump::DefaultFrame) {
            if (done()) return true;
            pump.Frame();
        }
        return done();
    }

    ::Testing::LogCapture log;
    Platform::PhysicsSystem physics{pump.Engine()};
    Platform::InputSystem input{pump.Engine()};
    std::unique_ptr<FrameworkLaunch> launch;
    bool started = false; // what the launch answered: false when the framework cannot start at all
};

} // namespace Rovanta::Testing
