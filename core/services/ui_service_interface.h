// IUIService and the window contracts Core routes the back key through: the focused window handles a back request
// itself when it implements IBackRequestHandler; otherwise the state machine, else the window service hides it.
//
//   IWindow* focused = Core::UI()->GetCurrentFocusedWindow();   // null when no window has focus
//   if (auto* handler = dynamic_cast<IBackRequestHandler*>(focused)) handler->ProcessBackRequest();
//   Core::UI()->HideCurrentFocusedWindow();
//
// The state machine asks the window service for its loading window (GetWindow<ILoadingWindow>()) and for the
// canvas clean-up after it freed memory; the activity service for its activity window (GetWindow<IActivityWindow>()).
#pragma once

#include <functional>
#include <string>

#include "core/services/core_service.h"

namespace Mirvalen::UI {

class IWindow {
public:
    virtual ~IWindow() = default;
};

class IBackRequestHandler {
public:
    virtual ~IBackRequestHandler() = default;
    virtual void ProcessBackRequest() = 0;
};

// The window shown while states switch. Main thread only.
class ILoadingWindow : public virtual IWindow {
public:
    virtual std::string Key() const = 0;
    virtual void ShowWithoutTransition() = 0;
    // Starts showing with the window's transition; IsShown turns true once it is visible.
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    // Hides with the window's transition (callers do not wait for it).
    virtual void Hide() = 0;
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

class IUIService : public virtual ICoreService {
public:
    // The first registered window that is a T, valid for the current call only; null when none.
    template <typename T>
    T* GetWindow()
    {
        return dynamic_cast<T*>(FindWindow([](IWindow& window) { return dynamic_cast<T*>(&window) != nullptr; }));
    }
    // Releases what the canvases no longer need (after scenes were unloaded).
    virtual void CleanUpCanvases() = 0;
    // The window with focus, valid for the current call only (windows live in scenes); null when none.
    virtual IWindow* GetCurrentFocusedWindow() = 0;
    // Whether a window was hidden.
    virtual bool HideCurrentFocusedWindow() = 0;

protected:
    // The type-erased form behind GetWindow: the first registered window that `fits` accepts.
    virtual IWindow* FindWindow(const std::function<bool(IWindow&)>& fits) = 0;
};

} // namespace Mirvalen::UI
