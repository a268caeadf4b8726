// UIService: the framework's window service (Core::UI()). At start-up it reads the "UI" node, builds the interface
// root "Core UI" (kept across scene loads) with its camera and canvases, the window hierarchy, the window pools and
// the predefined-windows accessor, loads the windows the node lists, starts looking for the windows that scenes
// bring and watches the back key. Afterwards it is a facade over the hierarchy, the pools and the windows.
//
//   // given: std::shared_ptr<Mirvalen::UI::UIService> ui;
//   auto* shop = ui->LoadAndRegisterWindow("UI/Windows/Shop");   // null when the template is missing (logged)
//   ui->ShowWindow("Shop");
//   auto* loading = ui->GetWindow<Mirvalen::UI::ILoadingWindow>();
//   ui->UnloadAndUnregisterWindow("Shop");                       // destroys a window that came from resources
//
// Window search, by the node's lookForNewWindowsEvent: on every ActiveStateChanged of the state machine (StateChange),
// on its StartSucceeded and every scene load (SceneLoad), or on its StateWasLoaded (StateLoad); without a state
// machine on the framework's InitializationSucceeded and every scene load. The back key (the node's standalone key,
// Escape on phones with a system back button) calls Core::RequestBack in the frame it goes down. A preloaded path
// that fails is skipped with its message and the start still succeeds; a lookForNewWindowsEvent outside 0 to 2 makes
// the start fail. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/ui_service_interface.h"
#include "platform/engine/ref.h"
#include "platform/event.h"
#include "platform/graphics/camera.h"
#include "platform/input/key_code.h"
#include "presentation/ui/hierarchy.h"
#include "presentation/ui/predefined_windows.h"
#include "presentation/ui/ui_config_node.h"
#include "presentation/ui/windows_pools.h"

namespace Mirvalen::UI {

class Window;

// A button that reports its tracking id to whoever handles it.
class IButtonWasClickedMethodHandler {
public:
    virtual ~IButtonWasClickedMethodHandler() = default;
    virtual void ButtonWasClicked(const std::string& trackingId) = 0;
};

class UIService : public AsyncCoreService, public virtual IUIService, public IButtonWasClickedMethodHandler {
public:
    static constexpr const char* RootName = "Core UI";

    UIService();
    ~UIService() override;
    UIService(const UIService&) = delete;
    UIService& operator=(const UIService&) = delete;

    Platform::Camera* Camera() const override { return camera.Get(); }
    int Layer() const override { return layer; }
    bool IsShrankToSafeArea() const override { return isShrankToSafeArea; }
    bool IsHistoryInTransition() const override;
    bool IsFocusInTransition() const override;
    IPredefinedWindows& PredefinedWindows() override { return predefinedWindows; }
    IWindowsPools& WindowsPools() override { return windowsPools; }
    UI::WindowsPools& Pools() { return windowsPools; }

    WindowEvent& WindowHidden() override { return windowHidden; }
    WindowEvent& WindowShown() override { return windowShown; }
    WindowEvent& WindowDisabled() override { return windowDisabled; }
    WindowEvent& WindowEnabled() override { return windowEnabled; }
    WindowEvent& WindowWillShow() override { return windowWillShow; }
    WindowEvent& WindowWillHide() override { return windowWillHide; }
    WindowEvent& WindowFocused() override { return windowFocused; }
    WindowEvent& WindowUnfocused() override { return windowUnfocused; }
    HistoryEvent& HistoryTransitionWillStart() override { return historyTransitionWillStart; }
    HistoryEvent& HistoryTransitionEnded() override { return historyTransitionEnded; }
    Platform::Event<const std::string&>& ButtonClicked() override { return buttonClicked; }

    // The interface root "Core UI" and its transform; null before the start and after the stop.
    Platform::GameObject* Propnode() const { return root.Get(); }
    Platform::Transform* Transform() const;
    Hierarchy* GetHierarchy() const { return hierarchy.get(); }
    // The "UI" node read at start-up (defaults before).
    const Configuration::UIConfigNode& ConfigNode() const { return *configNode; }

    void RegisterWindow(IWindow* window) override;
    void UnregisterWindow(IWindow* window) override;
    using IUIService::LoadAndRegisterWindow;
    IWindow* LoadAndRegisterWindow(const std::string& resourcesPath, const std::string& overrideKey) override;
    void UnloadAndUnregisterWindow(IWindow* window) override;
    void UnloadAndUnregisterWindow(const std::string& windowKey) override;

    IWindow* GetCurrentFocusedWindow() override;
    IWindow* GetTopHistoryWindow() override;
    std::vector<IWindow*> GetWindowsHistory() override;
    IWindow* HideCurrentFocusedWindow() override;
    void DropWindowsFromGroup(const std::string& groupKey) override;
    void PushWindowToHistory(const std::string& windowKey) override;
    void RemoveWindowFromHistory(IWindow* window) override;

    using IUIService::GetWindow;
    using IUIService::GetWindows;
    IWindow* GetWindow(const std::string& key) override;
    std::vector<IWindow*> GetWindows() override;
    IWindow* ShowWindow(const std::string& key) override;
    IWindow* HideWindow(const std::string& key) override;
    void CleanUpCanvases() override;
    void LookForNewWindows() override;

    void ButtonWasClicked(const std::string& trackingId) override { buttonClicked.Invoke(trackingId); }

    // The key an engine key number names (27 Escape, 13 Return, 32 Space, 48-57 digits, 97-122 letters,
    // 273-276 arrows); None for the others.
    static Platform::KeyCode KeyFromNumber(int keyNumber);

protected:
    void OnInitialize(std::function<void(bool result)> done) override;
    void OnDeinitialize(std::function<void()> done) override;
    IWindow* FindWindow(const std::function<bool(IWindow&)>& fits) override;

private:
    void CreateUi();
    bool SubscribeWindowSearch();
    void SubscribeBackKey();
    void CheckBackKey();
    void ForwardHierarchyEvents();
    void RegisterWindowInternal(Window& window);
    void UnloadWindow(Window& window);

    std::shared_ptr<Configuration::UIConfigNode> configNode;
    int layer = 5;
    bool isShrankToSafeArea = false;
    Platform::Ref<Platform::GameObject> root;
    Platform::Ref<Platform::Camera> camera;
    std::unique_ptr<Hierarchy> hierarchy;
    UI::WindowsPools windowsPools;
    UI::PredefinedWindows predefinedWindows;
    WindowEvent windowHidden, windowShown, windowDisabled, windowEnabled, windowWillShow, windowWillHide;
    WindowEvent windowFocused, windowUnfocused;
    HistoryEvent historyTransitionWillStart, historyTransitionEnded;
    Platform::Event<const std::string&> buttonClicked;
    std::vector<Platform::ScopedSubscription> windowSearch;
    std::vector<Platform::ScopedSubscription> forwarded;
    Platform::ScopedSubscription backKey;
};

} // namespace Mirvalen::UI
