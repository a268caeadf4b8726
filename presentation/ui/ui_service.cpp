/*
 * Builds the interface root, camera and window hierarchy at start, then registers, finds, shows
 * and unloads windows by passing calls on to that hierarchy. Windows come in by three ways:
 * preloaded or loaded templates, direct registration, and a search for window groups that runs on
 * scene or state events. They all pass through RegisterWindowInternal before TryInitialize, since
 * a window may show itself while initializing. Hierarchy events are repeated on the service's own
 * events, and the subscriptions must be dropped before the hierarchy is. Before start and after
 * stop there is no hierarchy, and lookups then give null or an empty list.
 */
#include "presentation/ui/ui_service.h"

#include <exception>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/pools/kitform_object_pool.h"
#include "core/services/core.h"
#include "core/string_format.h"
#include "core/utility/platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/input/input.h"
#include "platform/ui/raycast.h"
#include "presentation/ui/canvas_hierarchy.h"
#include "presentation/ui/canvas_utility.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/history_trigger.h"
#include "presentation/ui/purgeable_ui_hierarchy.h"
#include "presentation/ui/transform_hierarchy.h"
#include "presentation/ui/ui_commands.h"
#include "presentation/ui/window.h"
#include "presentation/ui/window_group.h"

namespace Mirvalen::UI {

using States::StateEvent;
using Configuration::UIConfigNode;

namespace {

// Gives null both for a null pointer and for an IWindow that is not a Window, so callers need one
// check for the two cases.
Window* AsWindow(IWindow* window) { return dynamic_cast<Window*>(window); }

// Copies the pointers in the same order, converting each to its interface; the windows stay owned
// where they were.
std::vector<IWindow*> AsInterfaces(const std::vector<Window*>& windows)
{
    return {windows.begin(), windows.end()};
}

bool HasSystemBackButton()
{
    const int platform = BuildDefines::Platform::Current();
    return platform == BuildDefines::Platform::Android || platform == BuildDefines::Platform::Amazon;
}

} // namespace

// The default node keeps configNode usable before OnInitialize replaces it.
UIService::UIService() : configNode(std::make_shared<UIConfigNode>()) {}

UIService::~UIService() = default;

bool UIService::IsHistoryInTransition() const { return hierarchy && hierarchy->IsHistoryInTransition(); }

bool UIService::IsFocusInTransition() const { return hierarchy && hierarchy->IsFocusInTransition(); }

// The root is an engine object that can go away on its own, so the handle is asked again on each
// call and the result may be null.
Platform::Transform* UIService::Transform() const
{
    Platform::GameObject* object = root.Get();
    return object ? &object->GetTransform() : nullptr;
}

// Start and stop.

void UIService::OnInitialize(std::function<void(bool result)> done)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::Initialize");
    Log::Info("[ui] Starting Initialization of UI service...");
    windowsPools.Initialize();
    const auto config = Core::Config();
    std::shared_ptr<UIConfigNode> node = config ? config->GetConfigNode<UIConfigNode>(UIConfigNode::ConfigKey) : nullptr;
    // A missing configuration is not an error: the service starts with a node of default values.
    configNode = node ? node : std::make_shared<UIConfigNode>();
    // Must come before the preloading, because LoadAndRegisterWindow returns null while there is
    // no hierarchy.
    CreateUi();
    // A path that fails is skipped: one bad template (also one whose error is thrown) does not stop the others or
    // the start.
    for (const std::string& path : configNode->predefinedWindowsConfiguration.preloadedWindowsKitformsPaths) {
        try {
            LoadAndRegisterWindow(path, {});
        } catch (const std::exception& error) {
            Log::Error(std::string("[ui] Preloaded window \"") + path + "\" was skipped: " + error.what());
        }
    }
    // Fails just for a configured event outside the enumeration. The back key is then left
    // unwatched, and done is still called once, with false.
    if (!SubscribeWindowSearch()) {
        done(false);
        return;
    }
    SubscribeBackKey();
    done(true);
}

void UIService::OnDeinitialize(std::function<void()> done)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::Deinitialize");
    // Ends the searches first, so that a scene or state event during the unloading cannot register
    // new windows.
    windowSearch.clear();
    // During a shutdown of Core the windows are not unloaded one by one.
    if (hierarchy && !Core::IsShuttingDown()) {
        for (Window* window : hierarchy->GetWindows()) {
            if (!window->SourceScene().empty()) {
                Log::WarningFormat("Unloading window '{0}' while deinitializing '{1}' which has a source scene: '{2}'. "
                                   "Unload the scene before deinitializing Core.",
                                   window->Key(), std::string("Mirvalen.UI.UIService"), window->SourceScene());
            }
            // UnloadAndUnregisterWindow refuses a window that has a source scene, so the scene is
            // cleared after the warning has named it.
            window->SetSourceScene({});
            UnloadAndUnregisterWindow(window);
        }
    }
    backKey.Reset();
    windowsPools.Deinitialize();
    // These subscriptions refer to events inside the hierarchy, so they are released while it
    // still exists.
    forwarded.clear();
    hierarchy.reset();
    if (Platform::GameObject* object = root.Get()) Platform::Destroy(*object);
    root = nullptr;
    camera = nullptr;
    done();
}

void UIService::CreateUi()
{
    const UIConfigNode& node = *configNode;
    Platform::GameObject& rootObject = Platform::GameObject::Create(RootName);
    rootObject.SetLayer(node.uiLayer);
    layer = node.uiLayer;
    rootObject.GetTransform().SetLocalPosition(node.instantiateAtPosition);
    rootObject.GetTransform().SetLocalScale({1, 1, 1});
    root = &rootObject;
    // Just this render mode gets a camera of its own, placed under the root; the other modes use
    // the scene's main camera. The hierarchy made below is handed the result, so the choice comes
    // first.
    if (node.mainCanvas.renderMode == Platform::RenderMode::ScreenSpaceCamera) {
        camera = &CanvasUtility::CreateUiCamera(node, rootObject.GetTransform());
    } else {
        camera = Platform::Camera::Main();
    }
    Platform::DontDestroyOnLoad(rootObject);

    // Either the hierarchy receives the root and builds on it from the configuration, or one main
    // canvas is made here and its windows root becomes the parent for a TransformHierarchy.
    if (node.useCanvasHierarchy) {
        hierarchy = std::make_unique<CanvasHierarchy>(rootObject, camera.Get(), node);
    } else {
        const CreatedCanvas main = CanvasUtility::CreateCanvasFromConfig(rootObject, camera.Get(), node.mainCanvas, node);
        hierarchy = std::make_unique<TransformHierarchy>(*main.canvas, main.windowsRoot->GetTransform(),
                                                         main.shrankToSafeArea);
    }
    // The hierarchy is the service's own member: it never outlives `this`.
    hierarchy->SetWindowUnloader([this](Window& window) { UnloadAndUnregisterWindow(&window); });
    isShrankToSafeArea = hierarchy->IsShrankToSafeArea();
    ForwardHierarchyEvents();
}

void UIService::ForwardHierarchyEvents()
{
    // The handler keeps a reference to the target event, a member of the service, and forwarded
    // keeps the subscription alive until OnDeinitialize clears it.
    const auto pass = [this](Hierarchy::WindowEvent& from, WindowEvent& to) {
        forwarded.emplace_back(from, [&to](Window* window) { to.Invoke(window); });
    };
    pass(hierarchy->WindowHidden(), windowHidden);
    pass(hierarchy->WindowShown(), windowShown);
    pass(hierarchy->WindowDisabled(), windowDisabled);
    pass(hierarchy->WindowEnabled(), windowEnabled);
    pass(hierarchy->WindowWillShow(), windowWillShow);
    pass(hierarchy->WindowWillHide(), windowWillHide);
    // The focus events carry a FocusableWindow and the history events carry two windows, so pass
    // does not fit them and they are connected by hand.
    forwarded.emplace_back(hierarchy->WindowFocused(), [this](FocusableWindow* window) { windowFocused.Invoke(window); });
    forwarded.emplace_back(hierarchy->WindowUnfocused(),
                           [this](FocusableWindow* window) { windowUnfocused.Invoke(window); });
    forwarded.emplace_back(hierarchy->HistoryTransitionWillStart(),
                           [this](Window* from, Window* to) { historyTransitionWillStart.Invoke(from, to); });
    forwarded.emplace_back(hierarchy->HistoryTransitionEnded(),
                           [this](Window* from, Window* to) { historyTransitionEnded.Invoke(from, to); });
}

bool UIService::SubscribeWindowSearch()
{
    // Handlers that outlive this function hold a copy of this small function, never a reference to
    // it. The service pointer inside stays valid because windowSearch is cleared at stop.
    const auto search = [this] { LookForNewWindows(); };
    Platform::Engine* engine = Platform::Engine::TryCurrent();
    const auto onSceneLoads = [&] {
        if (engine) {
            windowSearch.push_back(engine->Scenes().SceneLoaded().Subscribe(
                [search](Platform::Scene, Platform::LoadSceneMode) { search(); }));
        }
    };
    const auto states = Core::States();
    // Without a state service the search runs when Core has finished initializing and again after
    // each scene load, whatever event the configuration names.
    if (!states) {
        windowSearch.emplace_back(Core::InitializationSucceeded(), search);
        onSceneLoads();
        return true;
    }
    switch (configNode->lookForNewWindowsEvent) {
    case StateEvent::StateLoad: windowSearch.emplace_back(states->StateWasLoaded(), search); return true;
    case StateEvent::SceneLoad:
        // Scenes loaded before this subscription raise no further event, so the successful start
        // of the states triggers a search as well.
        windowSearch.emplace_back(states->StartSucceeded(), search);
        onSceneLoads();
        return true;
    case StateEvent::StateChange:
        windowSearch.emplace_back(states->ActiveStateChanged(), [search](States::IState*, States::IState*) { search(); });
        return true;
    }
    // A value outside the enumeration fails the start (reported, not thrown past the start-up's callback).
    Log::Error(Utility::Format("[ui] lookForNewWindowsEvent has no meaning: {0}.",
                               static_cast<int>(configNode->lookForNewWindowsEvent)));
    return false;
}

// The platform decides which of two settings counts: with a system back button enableBack is
// ignored, and elsewhere enableBackWithSystemButton is.
void UIService::SubscribeBackKey()
{
    const bool watched = HasSystemBackButton() ? configNode->enableBackWithSystemButton : configNode->enableBack;
    if (!watched) return;
    const auto host = Core::ScriptletHost();
    // The check needs the host's update event; without a host the service still starts, but
    // watches no back key.
    if (!host) return;
    backKey = Platform::ScopedSubscription(host->Update(), [this] { CheckBackKey(); });
}

// Runs on each update and reads the setting again, so switching it off after the start takes
// effect at once. Switching it on later does not, because SubscribeBackKey subscribes just when it
// was on at the start.
void UIService::CheckBackKey()
{
    int number = configNode->standaloneBackKeyCode;
    if (HasSystemBackButton()) {
        if (!configNode->enableBackWithSystemButton) return;
        // The system back button arrives as Escape.
        number = 27;
    } else if (!configNode->enableBack) {
        return;
    }
    const Platform::KeyCode key = KeyFromNumber(number);
    // Numbers that KeyFromNumber does not know arrive as None and are ignored.
    if (key != Platform::KeyCode::None && Platform::Input::GetKeyDown(key)) Core::RequestBack();
}

// Translates a configured number to an engine key, with None for anything unlisted. Digits and
// lowercase letters are counted from the first key of their range: 50 gives Alpha0 plus 2, and 100
// gives A plus 3, which is D. This relies on those keys having consecutive values. An uppercase
// code such as 65 gives None.
Platform::KeyCode UIService::KeyFromNumber(int number)
{
    using Platform::KeyCode;
    const auto offset = [](KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); };
    switch (number) {
    case 27: return KeyCode::Escape;
    case 13: return KeyCode::Return;
    case 32: return KeyCode::Space;
    case 273: return KeyCode::UpArrow;
    case 274: return KeyCode::DownArrow;
    case 275: return KeyCode::RightArrow;
    case 276: return KeyCode::LeftArrow;
    default: break;
    }
    if (number >= 48 && number <= 57) return offset(KeyCode::Alpha0, number - 48);
    if (number >= 97 && number <= 122) return offset(KeyCode::A, number - 97);
    return KeyCode::None;
}

// Registration.

void UIService::RegisterWindowInternal(Window& window)
{
    // A key the hierarchy rejects leaves the window unregistered without a message;
    // LoadAndRegisterWindow tests the key itself beforehand so that it can report the reason.
    if (!hierarchy || !hierarchy->IsValidWindowKey(window.Key())) return;
    hierarchy->AddWindow(window);
    window.BindToHierarchy(*hierarchy, layer, configNode->resetWindowPositionAtInit);
    Log::InfoFormat("[ui] Registered a window with key \"{0}\"", window.Key());
}

void UIService::RegisterWindow(IWindow* window)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::RegisterWindow");
    Window* concrete = AsWindow(window);
    if (!concrete) return;
    RegisterWindowInternal(*concrete);
    // Initialization follows the binding, because visibleOnActivation can show the window at once
    // and a show is queued on its hierarchy.
    concrete->TryInitialize();
}

// Takes the window out of the hierarchy without calling Destroy on its object. Unlike
// UnloadAndUnregisterWindow it also accepts a window that belongs to a scene.
void UIService::UnregisterWindow(IWindow* window)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::UnregisterWindow");
    Window* concrete = AsWindow(window);
    if (!concrete) {
        Log::Error("Window to unregister is null");
        return;
    }
    if (hierarchy) hierarchy->RemoveWindow(concrete->Key());
    if (concrete->useWindowPool) windowsPools.ReleasePooledWindow(concrete);
}

IWindow* UIService::LoadAndRegisterWindow(const std::string& resourcesPath, const std::string& overrideKey)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::LoadAndRegisterWindow");
    if (resourcesPath.empty() || !hierarchy) return nullptr;
    const std::shared_ptr<Platform::Template> kitform = LoadKitform(resourcesPath);
    if (!kitform) {
        Log::WarningFormat("[ui] Kitform loaded from path \"{0}\" is null.", resourcesPath);
        return nullptr;
    }
    const Window* templateWindow = kitform->Root().GetComponent<Window>();
    if (!templateWindow) {
        Exceptions::Throw(ArgumentException(
            Utility::Format("Kitform in the path \"{0}\" does not have Window component", resourcesPath)));
        // Reached when Exceptions::Throw returns instead of throwing, so callers must be ready for
        // both an exception and null.
        return nullptr;
    }
    // The key is settled and tested on the template, before an instance exists, so a rejected key
    // leaves nothing to destroy. A template key "Shop" with the override "Shop2" is tested as
    // "Shop2".
    const std::string key = overrideKey.empty() ? templateWindow->key : overrideKey;
    if (!hierarchy->IsValidWindowKey(key)) {
        Exceptions::Throw(
            ArgumentException(Utility::Format("Window with key '{0}' is already registered in the hierarchy", key)));
        return nullptr;
    }
    // Made under the interface root: the window belongs to no scene that could unload it.
    Platform::GameObject& instance = Platform::Instantiate(kitform->Root(), Transform(), false);
    auto* window = instance.GetComponent<Window>();
    if (!window) {
        Log::Error("[ui] Instantiated object does not have Window component.");
        Platform::Destroy(instance);
        return nullptr;
    }
    instance.SetName(kitform->Root().Name());
    // Must precede the registration, which tests, binds and logs the window under its current key.
    if (!overrideKey.empty()) window->SetKey(overrideKey);
    RegisterWindowInternal(*window);
    window->TryInitialize();
    // An empty source scene marks the window as one that UnloadAndUnregisterWindow may destroy.
    window->SetSourceScene({});
    if (hierarchy) hierarchy->NoteSourceScene(*window);
    window->GetTransform().SetLocalScale({1, 1, 1});
    return window;
}

void UIService::UnloadAndUnregisterWindow(IWindow* window)
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::UnloadAndUnregisterWindow");
    Window* concrete = AsWindow(window);
    if (!concrete) {
        Log::Error("Window to unregister is null");
        return;
    }
    // A window from a scene is owned by that scene, so the request is refused before anything has
    // changed.
    if (!concrete->SourceScene().empty()) {
        Log::ErrorFormat("Can't unload window '{0}' because it's bound to a scene. If you want to unregister window that "
                         "manually register use 'UnregisterWindow'.",
                         concrete->Key());
        return;
    }
    // The window is looked up by its own key, so this has to happen before the object is
    // destroyed.
    if (hierarchy) hierarchy->RemoveWindow(concrete->Key());
    if (concrete->useWindowPool) windowsPools.ReleasePooledWindow(concrete);
    Platform::Destroy(concrete->GetGameObject());
}

// An unknown key becomes a null window, which is logged as an error and otherwise ignored.
void UIService::UnloadAndUnregisterWindow(const std::string& windowKey) { UnloadAndUnregisterWindow(GetWindow(windowKey)); }

// Lookups and forwards.

IWindow* UIService::GetCurrentFocusedWindow()
{
    return hierarchy ? static_cast<Window*>(hierarchy->CurrentFocusedWindow()) : nullptr;
}

IWindow* UIService::GetTopHistoryWindow() { return hierarchy ? hierarchy->TopHistoryWindow() : nullptr; }

std::vector<IWindow*> UIService::GetWindowsHistory()
{
    return hierarchy ? AsInterfaces(hierarchy->WindowsHistory()) : std::vector<IWindow*>{};
}

IWindow* UIService::HideCurrentFocusedWindow() { return hierarchy ? hierarchy->HideCurrentFocusedWindow() : nullptr; }

void UIService::DropWindowsFromGroup(const std::string& groupKey)
{
    if (hierarchy) hierarchy->DropWindowsFromGroup(groupKey);
}

void UIService::PushWindowToHistory(const std::string& windowKey)
{
    // The history accepts a registered window that is also an IHistoryTrigger. Each of the two
    // refusals is logged and leaves the history as it was.
    Window* window = hierarchy ? hierarchy->GetWindow(windowKey) : nullptr;
    if (!window) {
        Log::ErrorFormat("Can't push window '{0}' to the history, because it can't be found in Core!", windowKey);
        return;
    }
    if (!dynamic_cast<IHistoryTrigger*>(window)) {
        Log::ErrorFormat("Can't push window '{0}' to the history, because it's not valid history trigger", windowKey);
        return;
    }
    hierarchy->AddWindowToHistory(*window);
}

void UIService::RemoveWindowFromHistory(IWindow* window)
{
    if (Window* concrete = AsWindow(window); concrete && hierarchy) hierarchy->RemoveWindowFromHistory(*concrete);
}

IWindow* UIService::GetWindow(const std::string& key) { return hierarchy ? hierarchy->GetWindow(key) : nullptr; }

std::vector<IWindow*> UIService::GetWindows()
{
    return hierarchy ? AsInterfaces(hierarchy->GetWindows()) : std::vector<IWindow*>{};
}

IWindow* UIService::FindWindow(const std::function<bool(IWindow&)>& fits)
{
    // Stops at the first match in the hierarchy's order. An empty function would throw as soon as
    // there is one window to test.
    for (IWindow* window : GetWindows()) {
        if (fits(*window)) return window;
    }
    return nullptr;
}

IWindow* UIService::ShowWindow(const std::string& key)
{
    Window* window = hierarchy ? hierarchy->GetWindow(key) : nullptr;
    // The show may wait in the queue or fail later, so the returned window tells that the key was
    // found, not that the window is visible.
    if (window) window->Show();
    return window;
}

IWindow* UIService::HideWindow(const std::string& key)
{
    Window* window = hierarchy ? hierarchy->GetWindow(key) : nullptr;
    if (window) window->Hide();
    return window;
}

void UIService::CleanUpCanvases()
{
    // One fresh cast through every raycaster, into a list that is dropped: this engine's raycasters keep nothing
    // between casts, so nothing else changes.
    if (Platform::FindObjectsOfType<Platform::UI::GraphicRaycaster>().empty()) return;
    const std::vector<Platform::UI::RaycastResult> dropped = Platform::UI::RaycastAll({});
    (void)dropped;
}

void UIService::LookForNewWindows()
{
    PLATFORM_CHECK_MAIN_THREAD("UIService::LookForNewWindows");
    // Kept as handles, not plain pointers, because initializing one window runs code that can
    // destroy another; a handle that has become empty is skipped in both loops.
    std::vector<Platform::Ref<Window>> found;
    for (Internal::WindowGroup* group : Platform::FindObjectsOfType<Internal::WindowGroup>()) {
        for (Window* window : group->GetWindows()) found.emplace_back(window);
        // Destroys the group once its windows are noted, as its work is done.
        Platform::Destroy(*group);
    }
    // Every window is registered before any initializes: one that shows itself at once finds all the others.
    for (const auto& window : found) {
        if (window) RegisterWindowInternal(*window);
    }
    for (const auto& window : found) {
        if (window) window->TryInitialize();
    }
    // Comes last, when the found windows have been registered and initialized.
    for (PurgeableUIHierarchy* purgeable : Platform::FindObjectsOfType<PurgeableUIHierarchy>()) purgeable->Purge();
}

// Does nothing while Core has no UI service, and ignores whether the key was found.
void UICommands::ShowWindow(const std::string& windowKey)
{
    if (const auto ui = Core::UI()) ui->ShowWindow(windowKey);
}

void UICommands::HideWindow(const std::string& windowKey)
{
    if (const auto ui = Core::UI()) ui->HideWindow(windowKey);
}

} // namespace Mirvalen::UI
