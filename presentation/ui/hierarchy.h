// Hierarchy: the registry and bookkeeping of a window service's windows — keys, drawing order, focus, navigation
// history, the modal lock and the command queue of show and hide requests. The windows run their own show and hide
// steps and report here; the concrete hierarchy (TransformHierarchy) decides where a window's object goes.
//
//   // given: Mirvalen::UI::Hierarchy& hierarchy; Mirvalen::UI::Window& window;
//   if (hierarchy.IsValidWindowKey(window.Key())) hierarchy.AddWindow(window);
//   hierarchy.WindowShown().Add([](Mirvalen::UI::Window* shown) { Use(shown); });
//   hierarchy.RemoveWindow(window.Key());   // out of every list; its queued requests fail
//
// Ordering: the render queue is sorted by render layer, then render offset, a newcomer going above equals; the focus
// stack and the history by hierarchy power. The modal lock is a counter: from 0 to 1 every visible window is disabled
// (one shared arguments object, so a window that refuses ends the pass), back to 0 they are enabled again. Windows
// are held by handles: one destroyed outside the service reads as missing and leaves the lists at the next scene
// unload. Events fire on the main thread inside the call that causes them; handlers may make new requests.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/semaphore.h"
#include "core/utility/worker.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"
#include "presentation/ui/ui_tasks.h"

namespace Mirvalen::UI {

class FocusableWindow;
class Window;

class Hierarchy {
public:
    using Action = std::function<void()>;
    using WindowEvent = Platform::Event<Window*>;
    using FocusEvent = Platform::Event<FocusableWindow*>;
    // (from, to); either may be null.
    using HistoryEvent = Platform::Event<Window*, Window*>;
    // How the hierarchy lets go of a window whose scene was unloaded (the window service's unload and unregister).
    using WindowUnloader = std::function<void(Window&)>;

    Hierarchy();
    virtual ~Hierarchy();
    Hierarchy(const Hierarchy&) = delete;
    Hierarchy& operator=(const Hierarchy&) = delete;

    bool IsShrankToSafeArea() const { return isShrankToSafeArea; }

    WindowEvent& WindowHidden() { return windowHidden; }
    WindowEvent& WindowShown() { return windowShown; }
    WindowEvent& WindowDisabled() { return windowDisabled; }
    WindowEvent& WindowEnabled() { return windowEnabled; }
    WindowEvent& WindowWillShow() { return windowWillShow; }
    WindowEvent& WindowWillHide() { return windowWillHide; }
    FocusEvent& WindowFocused() { return windowFocused; }
    FocusEvent& WindowUnfocused() { return windowUnfocused; }
    HistoryEvent& HistoryTransitionWillStart() { return historyTransitionWillStart; }
    HistoryEvent& HistoryTransitionEnded() { return historyTransitionEnded; }
    // Other names of the two history events.
    HistoryEvent& TransitionWillStart() { return historyTransitionWillStart; }
    HistoryEvent& TransitionEnded() { return historyTransitionEnded; }

    Worker<UITask>& CommandWorker() { return commandWorker; }

    // Registry.
    bool IsValidWindowKey(const std::string& key) const;
    void AddWindow(Window& window);
    Window* GetWindow(const std::string& key) const;
    // In registration order, a removed window's place going to the next registration.
    std::vector<Window*> GetWindows() const;
    template <typename T>
    std::vector<T*> GetWindows() const;
    // The first registered window that is a T (with the key: the window under it, when it is a T); null when none.
    template <typename T>
    T* GetWindow() const;
    template <typename T>
    T* GetWindow(const std::string& key) const
    {
        return dynamic_cast<T*>(GetWindow(key));
    }
    void RemoveWindow(const std::string& key);

    // Drawing order and focus.
    void UpdateRenderQueue(Window& window);
    void Focus(FocusableWindow& window);
    void Unfocus(FocusableWindow& window);
    void FocusWindow(FocusableWindow& window);
    void UnfocusWindow(FocusableWindow& window);
    FocusableWindow* CurrentFocusedWindow() const;
    // Visible (and showing) windows, bottom first.
    std::vector<Window*> VisibleWindows() const;

    // History (windows that implement IHistoryTrigger).
    Window* TopHistoryWindow() const;
    std::vector<Window*> WindowsHistory() const;
    // Distance from the top (0 for the top), -1 when absent.
    int GetHistoryPosition(const Window* window) const;
    // The position of the window below the inserted one.
    int AddWindowToHistory(Window& window);
    void RemoveWindowFromHistory(Window& window);
    void RebuildWindowHistory(Window& window);
    void RegisterHistoryTriggerShow(Window* window, Action continueTransitionCallback, Action failAction);
    void HistoryTriggerHide(Window* window, const Internal::HideCallArgs& args);
    void ShowTransitionFinished(Window* window, const Internal::ShowCallArgs& args);
    void HideTransitionFinished(Window* window);

    // Hides the focused window (queued, with transition); returns the window expected to come next, or null.
    Window* HideCurrentFocusedWindow();

    bool IsLockedByModal() const { return modalWindowsSemaphore.IsLocked(); }
    bool IsInTransition() const { return focusTransitionSemaphore.IsLocked(); }
    bool IsFocusInTransition() const { return focusTransitionSemaphore.IsLocked(); }
    bool IsHistoryInTransition() const { return historyTransitionsSemaphore.IsLocked(); }

    // Notifications from the windows, at the start and end of each show and hide.
    void NotifyWindowWillShow(Window& window);
    void NotifyWindowWillHide(Window& window);
    void ShowOrHideEnded(Window& window);
    virtual void WindowWasHidden(Window& window);
    void WindowWasShown(Window& window) { windowShown.Invoke(&window); }
    void WindowWasEnabled(Window& window) { windowEnabled.Invoke(&window); }
    void WindowWasDisabled(Window& window) { windowDisabled.Invoke(&window); }

    // Modal lock.
    void Lock();
    void Unlock();
    // Gives back one count of the modal lock without the unlock pass's focused-window step.
    void ReleaseModalCounter() { modalWindowsSemaphore.Release(); }

    // Commands.
    void CreateShowRequest(UIElement& element, UIElement::ShowArgs args);
    void CreateHideRequest(UIElement& element, UIElement::HideArgs args);
    void CancelShowRequest(UIElement& element);
    void CancelHideRequest(UIElement& element);
    bool HasTasksForElement(const UIElement& element) const;
    // Sets the element's queue flags to what is still queued for it.
    void RefreshQueueFlags(UIElement& element) const;

    // Dropping: out of the order without unregistering; `callback` runs once when the drop ends.
    void DropWindow(Window* window, Action callback = {});
    void DropWindowsFromGroup(const std::string& groupKey);
    void InternalDrop(Window& window);

    // Placement, by the concrete hierarchy.
    virtual void AssignWindow(Window& window) = 0;

    void SetWindowUnloader(WindowUnloader unloader) { windowUnloader = std::move(unloader); }
    // Called by a window when it is bound: its source scene is kept for the scene-unload clean-up.
    void NoteSourceScene(const Window& window);
    Platform::Weak<Hierarchy> Handle() const { return anchor.Handle(); }

protected:
    virtual void SortWindow(Window& window, int index) = 0;
    virtual void RemoveWindowInternal(Window& window) { (void)window; }
    void RemoveFromRenderQueue(const Window& window);
    int VisibleCount() const { return static_cast<int>(visibleWindows.size()); }

    bool isShrankToSafeArea = false;

private:
    // A free place (left by a removed window) has no identity.
    struct Entry {
        std::string key;
        Platform::Ref<Window> window;
        const Window* identity = nullptr;
        // Read while the window was alive: a window of an unloaded scene may already be gone.
        std::string sourceScene;
    };

    Entry* FindEntry(const std::string& key);
    const Entry* FindEntry(const std::string& key) const;
    void OnKeyChanged(const Window* window, const std::string& oldKey, const std::string& newKey);
    void OnModalLock();
    void OnModalUnlock();
    void OnSceneUnloaded(const Platform::Scene& scene);
    void Validate();
    static bool SceneIsLoaded(const std::string& sceneName);
    void TriggerHistoryTransitionStarted(Window* from, Window* to);
    void TriggerHistoryTransitionEnded(Window* from, Window* to);
    void FinishDrop(Window* window, const Platform::Ref<Window>& handle, const Action& callback);
    void FocusTopIfUnfocused();
    void RemoveTasksOf(const UIElement* element);

    WindowEvent windowHidden, windowShown, windowDisabled, windowEnabled, windowWillShow, windowWillHide;
    FocusEvent windowFocused, windowUnfocused;
    HistoryEvent historyTransitionWillStart, historyTransitionEnded;
    Worker<UITask> commandWorker;
    std::vector<Platform::Ref<FocusableWindow>> focusStack;
    std::vector<Platform::Ref<Window>> history;
    std::vector<Entry> windows;
    std::vector<std::size_t> freeSlots;
    std::vector<Platform::Ref<Window>> visibleWindows;
    Semaphore modalWindowsSemaphore;
    Semaphore historyTransitionsSemaphore;
    Semaphore focusTransitionSemaphore;
    std::vector<Platform::ScopedSubscription> subscriptions;
    std::vector<std::pair<const Window*, Platform::ScopedSubscription>> keySubscriptions;
    WindowUnloader windowUnloader;
    // Last: callbacks find the hierarchy gone before any other member is.
    Platform::WeakAnchor<Hierarchy> anchor{this};
};

template <typename T>
std::vector<T*> Hierarchy::GetWindows() const
{
    std::vector<T*> found;
    for (Window* window : GetWindows()) {
        if (auto* match = dynamic_cast<T*>(window)) found.push_back(match);
    }
    return found;
}

template <typename T>
T* Hierarchy::GetWindow() const
{
    const std::vector<T*> found = GetWindows<T>();
    return found.empty() ? nullptr : found.front();
}

} // namespace Mirvalen::UI
