// IUIService: the framework's window service, and the window contracts the layers below the interface reach it by.
// Windows are components of interface objects; the service registers them under their keys, shows and hides them
// through its hierarchy (drawing order, focus, navigation history, modal lock, command queue), pools the windows
// marked for it and hands out the predefined ones (loading, activity, message dialog).
//
//   auto ui = Core::UI();                                          // null before the framework started it
//   ui->ShowWindow("Shop");                                        // null when no window has that key
//   if (auto* loading = ui->PredefinedWindows().LoadingWindow()) loading->SetLoadingProgress(0.5f);
//   ui->WindowShown().Add([](Mirvalen::UI::IWindow* window) { Use(window); });
//   IWindow* focused = ui->GetCurrentFocusedWindow();             // null when no window has focus
//   if (auto* handler = dynamic_cast<IBackRequestHandler*>(focused)) handler->ProcessBackRequest();
//
// Window pointers are valid for the current call only (windows live in scenes and can be destroyed with them). The
// events are the hierarchy's: they fire on the main thread inside the call that causes them, and handlers may make
// new requests. GetWindow<T>() is the first registered window that is a T, in registration order, a removed window's
// place going to the next registration. Main thread only (adding and removing event handlers: any thread).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/services/core_service.h"
#include "platform/event.h"

namespace Platform {
class Camera;
class Canvas;
} // namespace Platform

namespace Mirvalen::Reflection {
class TypeInfo;
}

namespace Mirvalen::UI {

// A window of the window service: its key in the registry, the scene it came from, its place in the drawing order
// and the canvas it is on.
class IWindow {
public:
    virtual ~IWindow() = default;
    virtual const std::string& Key() const = 0;
    // The scene the window's object belonged to when it was registered; "" for windows made from resources.
    virtual const std::string& SourceScene() const = 0;
    virtual int RenderLayer() const = 0;
    virtual int RenderOffset() const = 0;
    // The canvas the window is placed on now; null when none.
    virtual Platform::Canvas* Canvas() const = 0;
    // The group DropWindowsFromGroup names.
    virtual const std::string& Group() const = 0;
    // (old key, new key), after the key changed.
    virtual Platform::Event<const std::string&, const std::string&>& KeyChanged() = 0;
    // Takes the window out of the drawing order at once; `callback` (may be empty) runs once when that is done.
    virtual void Drop(std::function<void()> callback) = 0;
};

class IBackRequestHandler {
public:
    virtual ~IBackRequestHandler() = default;
    virtual void ProcessBackRequest() = 0;
};

// The window shown while states switch. Main thread only.
class ILoadingWindow : public virtual IWindow {
public:
    virtual void ShowWithoutTransition() = 0;
    // Starts showing with the window's transition; IsShown turns true once it is visible.
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    // Hides with the window's transition (callers do not wait for it).
    virtual void Hide() = 0;
    // A plain progress value (0 to 1) for the window's own content.
    virtual float LoadingProgress() const = 0;
    virtual void SetLoadingProgress(float progress) = 0;
};

// The predefined activity window: a modal overlay that blocks input and back requests while the activity service is
// entered. Show and Hide call exactly one of their two callbacks (either may be empty) when the transition ends or
// is cancelled, possibly in a later frame. Main thread only.
class IActivityWindow : public virtual IWindow {
public:
    using Action = std::function<void()>;
    virtual bool IsVisible() const = 0;
    virtual void Show(Action success, Action failure) = 0;
    virtual void ShowWithoutTransition(Action success, Action failure) = 0;
    void ShowWithoutTransition() { ShowWithoutTransition({}, {}); }
    virtual void Hide(Action success, Action failure) = 0;
    virtual void HideWithoutTransition(Action success, Action failure) = 0;
    void HideWithoutTransition() { HideWithoutTransition({}, {}); }
};

// Declared with the interface's message dialog (its content is localized text).
class IMessageDialogWindow;
class IMessageDialog;

// The predefined windows, found by interface among the registered windows; each is null when none is registered.
class IPredefinedWindows {
public:
    virtual ~IPredefinedWindows() = default;
    virtual ILoadingWindow* LoadingWindow() = 0;
    virtual IMessageDialog* MessageDialog() = 0;
    virtual IMessageDialogWindow* MessageDialogWindow() = 0;
    virtual IWindow* ActivityWindow() = 0;
};
// The former name of the accessor.
using IDefinedWindows = IPredefinedWindows;

// The pool of one origin window: showing the origin shows a fresh instance, which comes back when it has hidden.
class IWindowPool {
public:
    virtual ~IWindowPool() = default;
    // Taken and not returned, oldest first.
    virtual std::vector<IWindow*> InstancesInUse() const = 0;
    // A registered instance (new or reused, last returned first); null when none can be made.
    virtual IWindow* GetInstance() = 0;
    // Returns every instance in use, newest first, and destroys the pool with the origin and its idle instances.
    virtual void RemovePool() = 0;
    virtual void ReleaseInstance(IWindow* instance) = 0;
    // Makes idle instances until `size` exist.
    virtual void Populate(unsigned size) = 0;
};

// The pools of every origin window.
class IWindowsPools {
public:
    virtual ~IWindowsPools() = default;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    virtual IWindow* GetPooledWindowInstance(IWindow* originWindow) = 0;
    // An instance goes back to its pool; an origin removes its whole pool; anything else is ignored.
    virtual void ReleasePooledWindow(IWindow* window) = 0;
    // The pool of an instance or an origin; null when none.
    virtual IWindowPool* GetWindowPool(IWindow* window) = 0;
    virtual IWindowPool* GetOrCreateWindowPool(IWindow* window) = 0;
};

class IUIService : public virtual ICoreService {
public:
    using WindowEvent = Platform::Event<IWindow*>;
    // (from, to); either may be null.
    using HistoryEvent = Platform::Event<IWindow*, IWindow*>;

    // The camera that renders the canvases (made by the service, or the scene's main camera); null before start.
    virtual Platform::Camera* Camera() const = 0;
    // The engine layer of every interface object.
    virtual int Layer() const = 0;
    // The main canvas was pulled in to a safe area.
    virtual bool IsShrankToSafeArea() const = 0;
    virtual bool IsHistoryInTransition() const = 0;
    virtual bool IsFocusInTransition() const = 0;
    virtual IPredefinedWindows& PredefinedWindows() = 0;
    IDefinedWindows& DefinedWindows() { return PredefinedWindows(); }
    virtual IWindowsPools& WindowsPools() = 0;

    virtual WindowEvent& WindowHidden() = 0;
    virtual WindowEvent& WindowShown() = 0;
    virtual WindowEvent& WindowDisabled() = 0;
    virtual WindowEvent& WindowEnabled() = 0;
    virtual WindowEvent& WindowWillShow() = 0;
    virtual WindowEvent& WindowWillHide() = 0;
    // The focusable window that gained or lost the focus.
    virtual WindowEvent& WindowFocused() = 0;
    virtual WindowEvent& WindowUnfocused() = 0;
    virtual HistoryEvent& HistoryTransitionWillStart() = 0;
    virtual HistoryEvent& HistoryTransitionEnded() = 0;
    HistoryEvent& TransitionWillStart() { return HistoryTransitionWillStart(); }
    HistoryEvent& TransitionEnded() { return HistoryTransitionEnded(); }
    // Raised with a button's tracking id.
    virtual Platform::Event<const std::string&>& ButtonClicked() = 0;

    // Registers a window the caller made (a null window does nothing); a rejected key logs and ends the call.
    virtual void RegisterWindow(IWindow* window) = 0;
    // Out of the hierarchy, not destroyed; a pooled window goes back to (or, an origin, removes) its pool.
    virtual void UnregisterWindow(IWindow* window) = 0;
    // Loads, instantiates and registers the window template at a resource path; null when that fails (logged).
    virtual IWindow* LoadAndRegisterWindow(const std::string& resourcesPath, const std::string& overrideKey) = 0;
    IWindow* LoadAndRegisterWindow(const std::string& resourcesPath) { return LoadAndRegisterWindow(resourcesPath, {}); }
    // Removes and destroys a window; a window that came from a scene is refused with an error.
    virtual void UnloadAndUnregisterWindow(IWindow* window) = 0;
    virtual void UnloadAndUnregisterWindow(const std::string& windowKey) = 0;
    void UnloadRegisteredWindow(IWindow* window) { UnloadAndUnregisterWindow(window); }
    void UnloadRegisteredWindow(const std::string& windowKey) { UnloadAndUnregisterWindow(windowKey); }

    virtual IWindow* GetCurrentFocusedWindow() = 0;
    virtual IWindow* GetTopHistoryWindow() = 0;
    // Bottom first.
    virtual std::vector<IWindow*> GetWindowsHistory() = 0;
    // Hides the focused window; returns the window expected to get the focus next, or null.
    virtual IWindow* HideCurrentFocusedWindow() = 0;
    virtual void DropWindowsFromGroup(const std::string& groupKey) = 0;
    // Puts a registered history window into the history without showing it.
    virtual void PushWindowToHistory(const std::string& windowKey) = 0;
    virtual void RemoveWindowFromHistory(IWindow* window) = 0;

    // The window under the key, or null.
    virtual IWindow* GetWindow(const std::string& key) = 0;
    // Every registered window, in registration order.
    virtual std::vector<IWindow*> GetWindows() = 0;
    // The first registered window (every one) whose registered type is `windowType` or derives from it.
    IWindow* GetWindow(const Reflection::TypeInfo* windowType);
    std::vector<IWindow*> GetWindows(const Reflection::TypeInfo* windowType);
    template <typename T>
    T* GetWindow()
    {
        return dynamic_cast<T*>(FindWindow([](IWindow& window) { return dynamic_cast<T*>(&window) != nullptr; }));
    }
    template <typename T>
    T* GetWindow(const std::string& key)
    {
        return dynamic_cast<T*>(GetWindow(key));
    }
    template <typename T>
    std::vector<T*> GetWindows()
    {
        std::vector<T*> found;
        for (IWindow* window : GetWindows()) {
            if (auto* match = dynamic_cast<T*>(window)) found.push_back(match);
        }
        return found;
    }
    // Show() or Hide() of the window under the key; the window, or null (nothing logged) when none has the key.
    virtual IWindow* ShowWindow(const std::string& key) = 0;
    virtual IWindow* HideWindow(const std::string& key) = 0;

    // Releases what the canvases no longer need (after scenes were unloaded).
    virtual void CleanUpCanvases() = 0;
    // Registers the windows that loaded scenes bring (their window groups).
    virtual void LookForNewWindows() = 0;

protected:
    // The type-erased form behind GetWindow<T>: the first registered window that `fits` accepts.
    virtual IWindow* FindWindow(const std::function<bool(IWindow&)>& fits) = 0;
};

} // namespace Mirvalen::UI
