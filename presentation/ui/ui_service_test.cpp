/*
 * Drives a real UIService from start to stop and checks its behaviour through its public calls,
 * the log and the engine's objects. Window templates are written as resource files before a test
 * calls the fixture's Start, because the preloaded ones are read during the start itself. Start
 * then builds a service over the "UI" node given as JSON, and a scene source supplies "Menu" for
 * the tests about windows that scenes bring. The two table-driven tests start a new service for
 * each row and stop it before the next, so platform and state machine must be set before Start.
 */
#include "presentation/ui/ui_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/json/json.h"
#include "core/utility/platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/scene_source.h"
#include "platform/input/input_system.h"
#include "presentation/effects/effects_test_fixture.h"
#include "presentation/states/state_service.h"
#include "presentation/ui/loading_window.h"
#include "presentation/ui/register_ui_types.h"
#include "presentation/ui/ui_service_test_fixture.h"
#include "presentation/ui/window_group.h"

namespace Mirvalen::UI {
namespace {

// The key here is what a window registers under unless the caller passes an override key, which
// lets one template yield several windows.
constexpr const char* WindowTemplate = R"({"name": "Shop", "components": [
    {"type": "Platform.RectTransform"}, {"type": "Mirvalen.UI.Window", "key": "Shop"}]})";
constexpr const char* LoadingTemplate = R"({"name": "Loading", "components": [
    {"type": "Platform.RectTransform"}, {"type": "Mirvalen.UI.PredefinedWindows.LoadingWindow", "key": "Loading"}]})";
// Loads as an object but carries no Window, so it takes the error path rather than the warning
// path of a missing file.
constexpr const char* NoWindowTemplate = R"({"name": "Plain", "components": [{"type": "Platform.RectTransform"}]})";

// "Menu": a window group holding the windows "Menu" and "Options" (which shows itself once initialized).
class MenuScene final : public Platform::SceneSource {
public:
    std::vector<std::string> SceneNames() const override { return {"Menu"}; }
    // The scene name is ignored because SceneNames offers a single scene.
    void BuildScene(const std::string&, Platform::Scene) override
    {
        auto& group = Platform::GameObject::Create("Windows");
        for (const char* key : {"Menu", "Options"}) {
            auto& window = Platform::GameObject::Create(key, &group.GetTransform()).AddComponent<Window>();
            window.key = key;
            // The conversion to std::string compares the text; two const char pointers would be
            // compared by address.
            window.visibleOnActivation = std::string(key) == "Options";
        }
        // Added last, when both windows already hang under the object with their keys set.
        group.AddComponent<Internal::WindowGroup>();
    }
};

class UIServiceTest : public TestSupport::UIServiceTest {
protected:
    void SetUp() override
    {
        // Qualified because base and derived class share a name: a plain UIServiceTest::SetUp()
        // would name this method and recurse. The base also registers the interface types that the
        // templates refer to.
        TestSupport::UIServiceTest::SetUp();
        Write("UI/Shop", WindowTemplate);
        Write("UI/Loading", LoadingTemplate);
        Write("UI/Plain", NoWindowTemplate);
        Engine().Scenes().SetSceneSource(std::make_unique<MenuScene>());
    }
};

TEST_F(UIServiceTest, StartUpBuildsTheRootAndLoadsThePreloadedWindowsThatLoad)
{
    // Throwing is on (no "diagnostics" node): the template without a window and the duplicate key raise, and are
    // skipped like the missing path.
    UIService& ui = Start(R"({"uiLayer": 6, "cameraDepth": 3, "predefinedWindowsConfiguration":
        {"preloadedWindowsKitformsPaths": ["UI/Shop", "UI/Missing", "UI/Plain", "UI/Shop", "UI/Loading"]}})");
    // Three of the five paths fail, yet the start counts as successful.
    ASSERT_TRUE(ui.IsInitialized());
    // The surviving windows keep the order of the list: the first "UI/Shop" wins and its repeat is
    // rejected.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Shop", "Loading"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "[ui] Kitform loaded from path \"UI/Missing\" is null."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Kitform in the path \"UI/Plain\" does not have Window component"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Window with key 'Shop' is already registered in the hierarchy"));

    ASSERT_NE(ui.Propnode(), nullptr);
    EXPECT_EQ(ui.Propnode()->Name(), "Core UI");
    EXPECT_EQ(ui.Propnode()->GetScene().Name(), Platform::SceneManager::PersistentSceneName);
    ASSERT_NE(ui.Camera(), nullptr);
    EXPECT_EQ(ui.Camera()->depth, 3.0f);
    // The mask has just the bit of uiLayer: 1 << 6 is 64, so the camera draws layer 6 alone.
    EXPECT_EQ(ui.Camera()->cullingMask, 1 << 6);
    EXPECT_EQ(ui.Camera()->GetGameObject().Layer(), 6);
    auto* shop = ui.GetWindow<Window>("Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetTransform().Parent()->GetGameObject().Name(), "SafeArea");
    EXPECT_EQ(shop->GetTransform().Parent()->Parent()->GetGameObject().Name(), "Canvas main");
    EXPECT_EQ(shop->Canvas()->worldCamera.Get(), ui.Camera());
    // An empty source scene marks a window that came from resources; one brought by a scene
    // reports that scene's name.
    EXPECT_EQ(shop->SourceScene(), "");
    // The template sets no layer, so the 6 comes from the node.
    EXPECT_EQ(shop->GetGameObject().Layer(), 6);
    EXPECT_EQ(ui.PredefinedWindows().LoadingWindow(), ui.GetWindow<ILoadingWindow>());
    // The search includes inactive objects, so a leftover copy of the rejected second "Shop" would
    // make the count 3.
    EXPECT_EQ(Engine().FindObjectsOfType<Window>(true).size(), 2u) << "nothing else was instantiated";

    ui.Deinitialize();
    Frame();
    EXPECT_FALSE(ui.Propnode());
    EXPECT_TRUE(Engine().FindObjectsOfType<Window>(true).empty()) << "removed with the root";
}

TEST_F(UIServiceTest, LookupsFollowRegistrationOrderAndAFreedPlaceGoesToTheNextWindow)
{
    UIService& ui = Start(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []}})");
    // One template registers three times because each override key replaces "Shop"; without them
    // the second load would fail as a duplicate.
    for (const char* key : {"A", "B", "C"}) ASSERT_NE(ui.LoadAndRegisterWindow("UI/Shop", key), nullptr);
    auto* loading = ui.LoadAndRegisterWindow("UI/Loading");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"A", "B", "C", "Loading"}));
    EXPECT_EQ(ui.GetWindow<Window>(), ui.GetWindow("A"));

    ui.UnloadAndUnregisterWindow("A");
    // "D" takes the first place, freed by "A", instead of going to the end. A lookup by type alone
    // returns the first match in this order, hence "D" and not "B" below.
    ui.LoadAndRegisterWindow("UI/Shop", "D");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"D", "B", "C", "Loading"}));
    EXPECT_EQ(ui.GetWindow<Window>(), ui.GetWindow("D"));
    // The cast is needed because loading returns an IWindow pointer, while the typed lookup
    // returns the ILoadingWindow side of the same object.
    EXPECT_EQ(ui.GetWindow<ILoadingWindow>(), dynamic_cast<ILoadingWindow*>(loading));
    EXPECT_EQ(ui.GetWindows<LoadingWindow>().size(), 1u);
    // By registered type: the first window that is one, and every one.
    EXPECT_EQ(ui.GetWindow(Registry().Find("Mirvalen.UI.Window")), ui.GetWindow("D"));
    // The loading window is the one modal and focusable window of the four, but it also counts as
    // a Window, which gives 1 and 4 below.
    EXPECT_EQ(ui.GetWindow(Registry().Find("Mirvalen.UI.ModalWindow")), ui.GetWindow("Loading"));
    EXPECT_EQ(ui.GetWindows(Registry().Find("Mirvalen.UI.FocusableWindow")).size(), 1u);
    EXPECT_EQ(ui.GetWindows(Registry().Find("Mirvalen.UI.Window")).size(), 4u);
    // An unknown key is an ordinary answer of null, not an error, as the zero count over the whole
    // test confirms.
    EXPECT_EQ(ui.ShowWindow("Nobody"), nullptr);
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
}

TEST_F(UIServiceTest, AWindowFromAScenePassesItsSceneAndIsUnloadedOnlyWithIt)
{
    UIService& ui = Start(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []}})");
    ASSERT_TRUE(Engine().Scenes().LoadScene("Menu", Platform::LoadSceneMode::Additive));
    // Searching explicitly keeps this test independent of the configured search moment.
    ui.LookForNewWindows();
    Frame();
    Window* menu = ui.GetWindow<Window>("Menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->SourceScene(), "Menu");
    EXPECT_TRUE(ui.GetWindow<Window>("Options")->IsVisible()) << "shown at its initialization";
    EXPECT_TRUE(Engine().FindObjectsOfType<Internal::WindowGroup>(true).empty()) << "the group is used up";

    // The request is refused with an error and the same window stays registered, since its
    // lifetime belongs to the scene.
    ui.UnloadAndUnregisterWindow("Menu");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Can't unload window 'Menu' because it's bound to a scene."));
    EXPECT_EQ(ui.GetWindow("Menu"), menu);

    Engine().Scenes().UnloadSceneAsync("Menu");
    // The unload is asynchronous, so it gets a few frames before both windows are expected to be
    // gone.
    Frames(3);
    EXPECT_EQ(ui.GetWindow("Menu"), nullptr);
    EXPECT_EQ(ui.GetWindow("Options"), nullptr);
}

TEST_F(UIServiceTest, WindowsAreSearchedOnTheConfiguredMoment)
{
    struct Case {
        const char* event;
        bool withStates;
        bool onStateChange, onStart, onStateLoad, onSceneLoad;
    };
    // The last row names StateLoad but has no state machine, so the service falls back to
    // searching on scene loads, and the events raised on the unattached states change nothing.
    const Case cases[] = {
        {"StateChange", true, true, false, false, false},
        {"SceneLoad", true, false, true, false, true},
        {"StateLoad", true, false, false, true, false},
        {"StateLoad", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.withStates ? " with states" : " without states"));
        auto states = std::make_shared<States::StateService>();
        // Set before Start, because the service subscribes its window search while starting.
        Core::SetStates(c.withStates ? states : nullptr);
        Start(std::string(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []},
                              "lookForNewWindowsEvent": ")") + c.event + "\"}");
        // Asks right after the load, without running a frame, so only a search made during the
        // load itself can find the window. The scene is then unloaded so that the next probe
        // starts without "Menu".
        const auto found = [&] {
            Engine().Scenes().LoadScene("Menu", Platform::LoadSceneMode::Additive);
            const bool result = service->GetWindow("Menu") != nullptr;
            Engine().Scenes().UnloadSceneAsync("Menu");
            Frames(3);
            return result;
        };
        // Loads the scene first and raises the event afterwards, so the event has a new window to
        // find.
        const auto after = [&](auto raise) {
            Engine().Scenes().LoadScene("Menu", Platform::LoadSceneMode::Additive);
            raise();
            const bool result = service->GetWindow("Menu") != nullptr;
            Engine().Scenes().UnloadSceneAsync("Menu");
            Frames(3);
            return result;
        };
        EXPECT_EQ(found(), c.onSceneLoad);
        // A row that searches on scene load has found the window before the event is raised. For
        // SceneLoad, onStateChange is false but onSceneLoad is true, so true is expected.
        EXPECT_EQ(after([&] { states->ActiveStateChanged().Invoke(nullptr, nullptr); }), c.onStateChange || c.onSceneLoad);
        EXPECT_EQ(after([&] { states->StartSucceeded().Invoke(); }), c.onStart || c.onSceneLoad);
        EXPECT_EQ(after([&] { states->StateWasLoaded().Invoke(); }), c.onStateLoad || c.onSceneLoad);
        service->Deinitialize();
    }
}

TEST_F(UIServiceTest, TheBackKeyIsWatchedByPlatformAndSwitches)
{
    struct Case {
        int platform;
        bool enableBack, enableBackWithSystemButton;
        int standaloneKey;
        Platform::KeyCode pressed;
        bool requested;
    };
    using Platform::KeyCode;
    using Build = BuildDefines::Platform;
    // On Linux enableBack decides and the configured key counts: 98 is B, so Escape does nothing
    // there. On Android and Amazon enableBackWithSystemButton decides and the key is Escape, even
    // when the node says 98.
    const Case cases[] = {
        {Build::Linux, true, false, 27, KeyCode::Escape, true},
        {Build::Linux, false, true, 27, KeyCode::Escape, false},
        {Build::Linux, true, true, 98, KeyCode::B, true},
        {Build::Linux, true, true, 98, KeyCode::Escape, false},
        {Build::Android, false, true, 98, KeyCode::Escape, true},
        {Build::Android, true, false, 27, KeyCode::Escape, false},
        {Build::Amazon, false, true, 27, KeyCode::Escape, true},
    };
    Platform::InputSystem input(Engine());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "platform " << c.platform << ", enableBack " << c.enableBack
                                        << ", system button " << c.enableBackWithSystemButton);
        // The platform is read from this file, so it must be written and reloaded before Start,
        // where the back key is chosen.
        directory.Write(Platform::Application::ResourcesPath() / "Core/BuildDefines/platformInfo.txt",
                        std::to_string(c.platform));
        Build::ReloadCurrentPlatformFile();
        Start(std::string(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": ["UI/Loading"]},)") +
              "\"enableBack\": " + (c.enableBack ? "true" : "false") + ", \"enableBackWithSystemButton\": " +
              (c.enableBackWithSystemButton ? "true" : "false") +
              ", \"standaloneBackKeyCode\": " + std::to_string(c.standaloneKey) + "}");
        auto* loading = service->GetWindow<LoadingWindow>("Loading");
        ASSERT_NE(loading, nullptr);
        // Shown at once, so the window is already up when the key goes down.
        loading->ShowWithoutTransition();
        // Without a state machine the back request hides the focused window.
        input.Post(Platform::InputEvent::KeyDown(c.pressed));
        Frames(2);
        // Released so that the next row's press is a new key-down; the service reacts only in the
        // frame the key goes down.
        input.Post(Platform::InputEvent::KeyUp(c.pressed));
        // Leaves a second for a hide transition to finish before the window is asked whether it is
        // hidden.
        AdvanceSeconds(1.0);
        EXPECT_EQ(loading->IsHidden(), c.requested);
        service->Deinitialize();
    }
}

TEST_F(UIServiceTest, ALookForNewWindowsEventWithoutMeaningFailsTheStart)
{
    // The node's value selects the search moment only when a state machine exists.
    Core::SetStates(std::make_shared<States::StateService>());
    Start(R"({"predefinedWindowsConfiguration": {"preloadedWindowsKitformsPaths": []}, "lookForNewWindowsEvent": 7})");
    // Start still returns a service, but an uninitialized one, which the fixture's TearDown does
    // not deinitialize.
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "lookForNewWindowsEvent"));
}

} // namespace
} // namespace Mirvalen::UI
