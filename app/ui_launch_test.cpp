// The window service as rovanta starts it: created under its configured name by the real registration, built from
// the shipped "UI" node, holding the shipped loading window, which covers the switch to the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/launch_test_fixture.h"
#include "game/levels/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/graphics/camera.h"
#include "presentation/ui/loading_window.h"

namespace Rovanta::Testing {
namespace {

using Mirvalen::Core;

// Launches the shipped game and checks its window service, first at rest and then across the
// switch from loading to the level. The first test inspects the service's node, camera, layer and
// preloaded loading window. The second listens to the shown and hidden events, noting the game's
// state at those moments, and afterwards uses the log to confirm the order of the steps. Find
// supports this by returning a line's index, from which the next search can start.
class UILaunchTest : public LaunchTest {
protected:
    // The position of the first log line holding `fragment` at or after `from`; npos when none.
    std::size_t Find(const std::string& fragment, std::size_t from = 0) const
    {
        // A search starting at npos skips the loop and returns npos again, so in a chain of
        // searches one missing line makes the later ones fail too.
        const auto messages = log.Messages();
        for (std::size_t i = from; i < messages.size(); ++i)
            if (messages[i].text.find(fragment) != std::string::npos) return i;
        return std::string::npos;
    }
};

TEST_F(UILaunchTest, TheServiceStartsFromTheShippedNodeWithTheLoadingWindow)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Core::IsInitialized(); }, 5.0));
    const auto ui = Core::UI();
    ASSERT_NE(ui, nullptr) << "created from servicesFacade/servicesConfig/uiModuleType";
    ASSERT_NE(ui->Camera(), nullptr);
    const Platform::Transform* root = ui->Camera()->GetTransform().Parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetGameObject().Name(), "Core UI");
    // In the persistent scene the node outlives the change of scenes, which the loading window has
    // to cover.
    EXPECT_EQ(root->GetGameObject().GetScene().Name(), Platform::SceneManager::PersistentSceneName);
    EXPECT_TRUE(ui->Camera()->orthographic);
    // The mask 1 << 5 is 32, the bit of layer 5 alone, so this camera draws only objects on the
    // layer that the service and its window are checked to use.
    EXPECT_EQ(ui->Camera()->cullingMask, 1 << 5);
    EXPECT_EQ(ui->Layer(), 5);

    auto* loading = ui->PredefinedWindows().LoadingWindow();
    ASSERT_NE(loading, nullptr) << "preloaded from UI/PredefinedWindows/LoadingWindow";
    // Access through the predefined windows and lookup by name must give the same instance, not
    // two windows.
    EXPECT_EQ(loading, ui->GetWindow<Mirvalen::UI::ILoadingWindow>("LoadingWindow"));
    auto* window = dynamic_cast<Mirvalen::UI::LoadingWindow*>(loading);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->SourceScene(), "") << "a window from resources belongs to no scene";
    EXPECT_EQ(window->GetGameObject().Layer(), 5);
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "[ui]"));
    EXPECT_FALSE(log.Contains(Platform::LogType::Warning, "[ui]"));
}

TEST_F(UILaunchTest, TheLoadingWindowShowsDuringTheSwitchToTheLevelAndHidesOnceTheLevelIsInPlay)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Core::IsInitialized(); }, 5.0));
    const auto ui = Core::UI();
    ASSERT_NE(ui, nullptr);
    bool levelInPlayWhenHidden = false;
    bool switchingWhenShown = false;
    // The handlers are added as soon as the core is initialized, ahead of the switch, since an
    // event raised earlier would go unnoticed. The state is sampled inside the event because it
    // will have changed by the time the test's waits end.
    ui->WindowShown().Add([&](Mirvalen::UI::IWindow* window) {
        if (dynamic_cast<Mirvalen::UI::ILoadingWindow*>(window)) switchingWhenShown = Core::States()->IsSwitchingState();
    });
    ui->WindowHidden().Add([&](Mirvalen::UI::IWindow* window) {
        if (!dynamic_cast<Mirvalen::UI::ILoadingWindow*>(window)) return;
        const auto loader = LevelLoader::instance;
        // The flag becomes true only if the Game scene is loaded, the loader exists and it has a
        // level in play; the null check comes before the loader is used.
        levelInPlayWhenHidden = pump.Engine().Scenes().GetSceneByName("Game").IsLoaded() && loader &&
                                loader->LevelInPlay() != nullptr;
    });

    const auto onLevel = [] {
        const auto* active = Core::States()->Active();
        return active && active->Identifier() == "onLevel";
    };
    ASSERT_TRUE(RunUntil(onLevel, 30.0));
    auto* loading = dynamic_cast<Mirvalen::UI::LoadingWindow*>(ui->PredefinedWindows().LoadingWindow());
    ASSERT_NE(loading, nullptr);
    // Reaching onLevel is not enough, as the window may still be in its hiding transition; its end
    // is awaited before the flags and the log are read.
    ASSERT_TRUE(RunUntil([&] { return loading->IsHidden() && !loading->IsInTransition(); }, 5.0));

    EXPECT_TRUE(switchingWhenShown);
    EXPECT_TRUE(levelInPlayWhenHidden);
    // Each search begins where the previous one matched, so four hits prove the order: show
    // announced, shown, hide announced, hidden.
    const std::size_t willShow = Find("Will show loading window 'LoadingWindow'");
    const std::size_t shown = Find("[ui] Window 'LoadingWindow' -- 'Shown'.", willShow);
    const std::size_t willHide = Find("Will hide loading window 'LoadingWindow'", shown);
    const std::size_t hidden = Find("[ui] Window 'LoadingWindow' -- 'Hidden'.", willHide);
    // Checked in the order of the chain, so the first failure names the first missing step rather
    // than one that failed because of it.
    ASSERT_NE(willShow, std::string::npos);
    ASSERT_NE(shown, std::string::npos);
    ASSERT_NE(willHide, std::string::npos);
    EXPECT_NE(hidden, std::string::npos);
    // The hide must be announced before the switch to onLevel is logged.
    EXPECT_LT(willHide, Find("Will switch active state from 'loading' to 'onLevel'", willShow));
}

} // namespace
} // namespace Rovanta::Testing
