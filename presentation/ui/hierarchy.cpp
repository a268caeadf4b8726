/*
 * Keeps the window lists in step as windows are registered, shown, focused, hidden, dropped and
 * unloaded. Show and hide requests become tasks in the command worker; the notification, history,
 * focus and render methods then change the lists and raise the events. Starts and ends are paired
 * through counting semaphores, so a raise without its release leaves the hierarchy reporting a
 * lock or a transition. Removing and dropping a window both go through InternalDrop, which is
 * silent, so their callers restore the focus afterwards. Handlers run inside these calls and may
 * re-enter, which is why several methods look things up again or walk copies.
 */
#include "presentation/ui/hierarchy.h"

#include <algorithm>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/main_thread.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/history_trigger.h"
#include "presentation/ui/modal_window.h"
#include "presentation/ui/window.h"

// One file for the whole bookkeeping, grouped by concern (registry, order and focus, history, notifications, modal
// lock, commands, drops, scene unload): every group reads and changes the same few lists, and splitting them would
// only spread those lists' invariants over several files.

namespace Mirvalen::UI {

namespace {

// Null has two meanings here: the list is empty, or its last handle points to a window that was
// destroyed.
template <typename T>
T* Last(const std::vector<Platform::Ref<T>>& list)
{
    return list.empty() ? nullptr : list.back().Get();
}

// Compares addresses through the handles, so a Window list and a FocusableWindow list share one
// search. The iterator is good only until the list next changes.
template <typename T, typename U>
auto Find(std::vector<Platform::Ref<T>>& list, const U* window)
{
    return std::find_if(list.begin(), list.end(), [&](const Platform::Ref<T>& ref) { return ref.Get() == window; });
}

// Null for a null window as well as for one that does not implement the interface, so callers need
// no check of their own.
IHistoryTrigger* AsTrigger(Window* window) { return dynamic_cast<IHistoryTrigger*>(window); }

const std::string& KeyOf(const Window* window)
{
    // A static string, because the function returns a reference and a null window has no key to
    // refer to.
    static const std::string none;
    return window ? window->Key() : none;
}

} // namespace

Hierarchy::Hierarchy()
{
    // Locked and Unlocked fire only when the count leaves or reaches zero, so nested modal locks
    // run each pass over the visible windows once.
    subscriptions.emplace_back(modalWindowsSemaphore.Locked(), [this] { OnModalLock(); });
    subscriptions.emplace_back(modalWindowsSemaphore.Unlocked(), [this] { OnModalUnlock(); });
    // Without a current engine there is no scene event to follow, and the rest of the hierarchy
    // works without it.
    if (Platform::Engine* engine = Platform::Engine::TryCurrent()) {
        // The subscription is a member: it ends with the hierarchy.
        subscriptions.push_back(
            engine->Scenes().SceneUnloaded().Subscribe([this](Platform::Scene scene) { OnSceneUnloaded(scene); }));
    }
}

Hierarchy::~Hierarchy() = default;

// Registry.

bool Hierarchy::IsValidWindowKey(const std::string& key) const
{
    if (key.empty()) {
        Log::Error("[ui] A window key is null or empty.");
        return false;
    }
    // An entry whose window was destroyed still holds its key, so that key stays taken until
    // RemoveWindow clears the entry.
    if (FindEntry(key)) {
        Log::ErrorFormat("[ui] A window with key {0} is already registered in hierarchy.", key);
        return false;
    }
    return true;
}

// The key is not checked here: callers ask IsValidWindowKey first. Lookups return the first match,
// so a second entry under the same key could not be reached by it.
void Hierarchy::AddWindow(Window& window)
{
    PLATFORM_CHECK_MAIN_THREAD("Hierarchy::AddWindow");
    // The plain address outlives the handle's use: it is only compared, so an entry can still be
    // matched after its window is gone.
    const Window* identity = &window;
    keySubscriptions.emplace_back(
        identity, Platform::ScopedSubscription(window.KeyChanged(), [this, identity](const std::string& oldKey,
                                                                                     const std::string& newKey) {
            OnKeyChanged(identity, oldKey, newKey);
        }));
    Entry entry{window.Key(), Platform::Ref<Window>(&window), identity, window.SourceScene()};
    // The place a removed window left is taken first, the latest freed first: that is the registry's enumeration
    // order, which "the first registered window of a kind" follows.
    if (!freeSlots.empty()) {
        // With places 1 and then 3 freed, the next window takes place 3 and the one after it place
        // 1.
        windows[freeSlots.back()] = std::move(entry);
        freeSlots.pop_back();
    } else {
        windows.push_back(std::move(entry));
    }
}

void Hierarchy::OnKeyChanged(const Window* window, const std::string& oldKey, const std::string& newKey)
{
    Entry* entry = FindEntry(oldKey);
    // The identity test keeps a window from renaming an entry that another window holds under the
    // old key.
    if (entry && entry->identity == window) entry->key = newKey;
}

Hierarchy::Entry* Hierarchy::FindEntry(const std::string& key)
{
    // Free places have a null identity and are skipped. The pointer returned is into the vector,
    // so an AddWindow that grows it makes the pointer invalid.
    auto it = std::find_if(windows.begin(), windows.end(), [&](const Entry& e) { return e.identity && e.key == key; });
    return it == windows.end() ? nullptr : &*it;
}

const Hierarchy::Entry* Hierarchy::FindEntry(const std::string& key) const
{
    // The cast is sound because the other overload changes nothing, and the result is const again
    // on return.
    return const_cast<Hierarchy*>(this)->FindEntry(key);
}

Window* Hierarchy::GetWindow(const std::string& key) const
{
    const Entry* entry = FindEntry(key);
    return entry ? entry->window.Get() : nullptr;
}

std::vector<Window*> Hierarchy::GetWindows() const
{
    std::vector<Window*> found;
    for (const Entry& entry : windows) {
        if (Window* window = entry.window.Get()) found.push_back(window);
    }
    return found;
}

// Takes a window out of every list and ends its pending work, without destroying its object. An
// unknown key does nothing. When the window is already destroyed, the steps that need it are
// skipped and the rest work from its identity alone.
void Hierarchy::RemoveWindow(const std::string& key)
{
    PLATFORM_CHECK_MAIN_THREAD("Hierarchy::RemoveWindow");
    Entry* entry = FindEntry(key);
    if (!entry) return;
    // Copied out of the entry, since the entry is reset below while the later steps still need the
    // identity.
    const Window* identity = entry->identity;
    Window* window = entry->window.Get();
    if (window) InternalDrop(*window);
    // The drop may have re-entered the registry: the entry is found again before its place is freed.
    if (Entry* still = FindEntry(key); still && still->identity == identity) {
        *still = Entry{};
        // Pointer distance from the start of the vector gives the place's index. Places are reused
        // rather than erased, so the other entries keep theirs.
        freeSlots.push_back(static_cast<std::size_t>(still - windows.data()));
    }
    std::erase_if(keySubscriptions, [&](const auto& pair) { return pair.first == identity; });
    // A modal window gives back the lock it holds, in whatever state it is removed (showing, shown or hiding).
    if (auto* modal = dynamic_cast<ModalWindow*>(window)) modal->ReleaseHeldLock();
    // A transition under way would finish on a window no longer here: its call fails now, once.
    if (window) window->FailCallInFlight(true);
    if (window) window->TryDeinitialize();
    // Queued tasks go before the running one is aborted, so whatever follows the abort finds none
    // of them waiting for this window.
    RemoveTasksOf(identity);
    if (const auto& running = commandWorker.CurrentTask(); running && running->IsFor(identity) && !running->IsFinished()) {
        running->Abort();
        running->Arguments().Terminate();
    }
    if (window) RemoveWindowInternal(*window);
    // InternalDrop took the window off the focus stack without focusing the next one, so that is
    // made up for here.
    FocusTopIfUnfocused();
}

// Drawing order and focus.

void Hierarchy::RemoveFromRenderQueue(const Window& window)
{
    std::erase_if(visibleWindows, [&](const Platform::Ref<Window>& ref) { return ref.Get() == &window; });
}

std::vector<Window*> Hierarchy::VisibleWindows() const
{
    std::vector<Window*> found;
    for (const auto& ref : visibleWindows) {
        if (Window* window = ref.Get()) found.push_back(window);
    }
    return found;
}

// Places a window in the draw order, or moves it after its layer or offset changed. The list has
// to be sorted already, since the search stops at the first window that belongs above.
void Hierarchy::UpdateRenderQueue(Window& window)
{
    // Taken out first, so the window is not listed twice and the position does not count its old
    // place.
    RemoveFromRenderQueue(window);
    const int layer = window.RenderLayer();
    const int offset = window.RenderOffset();
    // For windows with (layer, offset) of (1,0), (2,0), (2,1), a newcomer with (2,0) stops at the
    // third and gets position 2: above its equal, below the one with the higher offset.
    auto at = std::find_if(visibleWindows.begin(), visibleWindows.end(), [&](const Platform::Ref<Window>& ref) {
        const Window* other = ref.Get();
        if (!other) return false;
        return other->RenderLayer() > layer || (other->RenderLayer() == layer && other->RenderOffset() > offset);
    });
    // Worked out before the insert, which may reallocate the list and invalidate the iterator.
    const int position = static_cast<int>(at - visibleWindows.begin());
    visibleWindows.insert(at, Platform::Ref<Window>(&window));
    SortWindow(window, position);
}

FocusableWindow* Hierarchy::CurrentFocusedWindow() const { return Last(focusStack); }

// Moves a window as high in the focus stack as its power allows; it gets the focus only if that is
// the top. A window that is already on top is unfocused and focused again.
void Hierarchy::Focus(FocusableWindow& window)
{
    FocusableWindow* top = CurrentFocusedWindow();
    // Decided before the stack changes: the current top loses the focus only to a window of equal
    // or higher power.
    FocusableWindow* previous = top && window.HierarchyPower() >= top->HierarchyPower() ? top : nullptr;
    if (auto it = Find(focusStack, &window); it != focusStack.end()) focusStack.erase(it);
    auto above = focusStack.end();
    // Walks down from the top past stronger windows. With powers 2, 2, 3 and a newcomer of 2, it
    // passes the 3, stops at the second 2 and inserts between them; the 3 keeps the focus.
    while (above != focusStack.begin()) {
        const FocusableWindow* entry = std::prev(above)->Get();
        if (entry && entry->HierarchyPower() <= window.HierarchyPower()) break;
        --above;
    }
    focusStack.insert(above, Platform::Ref<FocusableWindow>(&window));
    if (previous) UnfocusWindow(*previous);
    // Checked again because the unfocus handlers may have changed the stack, and because a
    // stronger window may still be above.
    if (CurrentFocusedWindow() == &window) FocusWindow(window);
}

void Hierarchy::Unfocus(FocusableWindow& window)
{
    auto it = Find(focusStack, &window);
    if (it == focusStack.end()) {
        Log::WarningFormat("[ui] Window {0} send a request to un-focus itself, but it is not present in the focus queue",
                           window.Key());
        return;
    }
    // Read before the erase, which invalidates the iterator. Only the top window holds the focus,
    // so removing a lower one raises nothing.
    const bool wasTop = std::next(it) == focusStack.end();
    focusStack.erase(it);
    if (!wasTop) return;
    // The window has left the stack by now, so handlers that ask for the current focused window
    // get the next one.
    UnfocusWindow(window);
    if (FocusableWindow* next = CurrentFocusedWindow()) FocusWindow(*next);
}

// Changes the window's own state before telling the hierarchy's listeners, and leaves the stack
// alone: callers have ordered it already.
void Hierarchy::FocusWindow(FocusableWindow& window)
{
    window.Focus();
    windowFocused.Invoke(&window);
}

void Hierarchy::UnfocusWindow(FocusableWindow& window)
{
    window.Unfocus();
    windowUnfocused.Invoke(&window);
}

// The IsFocused test makes repeated calls harmless: a top window that has the focus raises no
// second event.
void Hierarchy::FocusTopIfUnfocused()
{
    FocusableWindow* top = CurrentFocusedWindow();
    if (top && !top->IsFocused()) FocusWindow(*top);
}

// History.

Window* Hierarchy::TopHistoryWindow() const { return Last(history); }

// Unlike GetWindows, keeps destroyed windows as null, so the positions match those of the history
// itself.
std::vector<Window*> Hierarchy::WindowsHistory() const
{
    std::vector<Window*> found;
    for (const auto& ref : history) found.push_back(ref.Get());
    return found;
}

int Hierarchy::GetHistoryPosition(const Window* window) const
{
    for (int i = static_cast<int>(history.size()) - 1; i >= 0; --i) {
        // Turns an index from the bottom into a distance from the top: in a history of 3, index 2
        // gives 0 and index 0 gives 2.
        if (history[static_cast<std::size_t>(i)].Get() == window) return static_cast<int>(history.size()) - 1 - i;
    }
    return -1;
}

// Inserts above the highest entry that is not stronger, moving the window if it was already there.
// The index returned is that of the entry below it, or 0, the window's own, when it is alone.
int Hierarchy::AddWindowToHistory(Window& window)
{
    Log::InfoFormat("[ui] Window {0} -- will be registered in history.", window.Key());
    if (auto it = Find(history, &window); it != history.end()) history.erase(it);
    if (history.empty()) {
        history.emplace_back(&window);
        return 0;
    }
    for (int i = static_cast<int>(history.size()) - 1; i >= 0; --i) {
        const Window* entry = history[static_cast<std::size_t>(i)].Get();
        // With powers 1, 2, 2 and a window of 1, both 2s are passed and the window lands at index
        // 1, with 0 returned for the entry below.
        if (entry && entry->HierarchyPower() > window.HierarchyPower()) continue;
        history.insert(history.begin() + i + 1, Platform::Ref<Window>(&window));
        return i;
    }
    // Below everything: directly above the bottom entry, which stays the root of the history.
    history.insert(history.begin() + 1, Platform::Ref<Window>(&window));
    return 0;
}

void Hierarchy::RemoveWindowFromHistory(Window& window)
{
    if (auto it = Find(history, &window); it != history.end()) history.erase(it);
}

void Hierarchy::RebuildWindowHistory(Window& window)
{
    history.clear();
    history.emplace_back(&window);
}

// Counts nested transitions and announces only the outermost: a start inside another one raises
// the count and stays silent.
void Hierarchy::TriggerHistoryTransitionStarted(Window* from, Window* to)
{
    const bool wasUnlocked = historyTransitionsSemaphore.IsUnlocked();
    historyTransitionsSemaphore.Raise();
    if (!wasUnlocked) return;
    Log::InfoFormat("[ui] History transition started from '{0}' to '{1}'.", KeyOf(from), KeyOf(to));
    historyTransitionWillStart.Invoke(from, to);
}

void Hierarchy::TriggerHistoryTransitionEnded(Window* from, Window* to)
{
    historyTransitionsSemaphore.Release();
    // An inner end only lowers the count. The pair announced is the one given to the last end,
    // which need not match the pair of the first start.
    if (historyTransitionsSemaphore.IsLocked()) return;
    Log::InfoFormat("[ui] History transition ended from '{0}' to '{1}'.", KeyOf(from), KeyOf(to));
    historyTransitionEnded.Invoke(from, to);
}

// Puts the window in the history and lets the show go on through the continuation. When the window
// below is a trigger, it receives both callbacks and the continuation is no longer run here; in
// the other cases it runs at once and failAction is unused.
void Hierarchy::RegisterHistoryTriggerShow(Window* window, Action continueTransitionCallback, Action failAction)
{
    if (!window) {
        Exceptions::Throw(ArgumentNullException("window", "Value cannot be null."));
        return;
    }
    if (history.empty()) {
        history.emplace_back(window);
        TriggerHistoryTransitionStarted(nullptr, window);
        if (continueTransitionCallback) continueTransitionCallback();
        return;
    }
    if (TopHistoryWindow() != window) {
        const int i = AddWindowToHistory(*window);
        // The entry just below the new one, which is not always the former top. It is null if that
        // window was destroyed, and the show then continues directly.
        Window* from = history[static_cast<std::size_t>(i)].Get();
        TriggerHistoryTransitionStarted(from, window);
        if (IHistoryTrigger* trigger = AsTrigger(from)) {
            trigger->ReactOnShowCall(*window, std::move(continueTransitionCallback), std::move(failAction));
        } else if (continueTransitionCallback) {
            continueTransitionCallback();
        }
        return;
    }
    // The window is on top already, so no transition is started and the order stays.
    if (continueTransitionCallback) continueTransitionCallback();
}

void Hierarchy::ShowTransitionFinished(Window* window, const Internal::ShowCallArgs& args)
{
    // The entry under the top counts as the window left behind. With a single entry, or a
    // destroyed one below, the window that made the call is reported instead if it is a trigger,
    // otherwise null.
    if (history.size() > 1 && history[history.size() - 2]) {
        TriggerHistoryTransitionEnded(history[history.size() - 2].Get(), window);
    } else {
        Window* source = args.CallSourceWindow.Get();
        TriggerHistoryTransitionEnded(AsTrigger(source) ? source : nullptr, window);
    }
}

void Hierarchy::HistoryTriggerHide(Window* window, const Internal::HideCallArgs& args)
{
    if (!window) {
        Exceptions::Throw(ArgumentNullException("window", "Value cannot be null."));
        return;
    }
    // Only a hide that raises hierarchy events has to find its window in the history; a silent one
    // for an absent window changes nothing.
    if (args.TriggerHierarchyEvents) {
        if (history.empty()) {
            Exceptions::Throw(InvalidOperationException(
                "History call trigger was called, but no window is present in history! (call from window: " +
                window->Key() + ")"));
            return;
        }
        if (Find(history, window) == history.end()) {
            Exceptions::Throw(InvalidOperationException(
                "History call trigger was called but the window is not present in history(" + window->Key() + ")"));
            return;
        }
    }
    Log::InfoFormat("[ui] Window {0} will hide and unregister from history.", window->Key());
    if (TopHistoryWindow() == window) {
        // Popped before the transition starts, so handlers and the window below already see the
        // new top.
        history.pop_back();
        if (args.TriggerHierarchyEvents && !history.empty()) {
            Window* to = TopHistoryWindow();
            TriggerHistoryTransitionStarted(window, to);
            if (IHistoryTrigger* trigger = AsTrigger(to)) trigger->ReactOnHideCall(window);
        } else {
            TriggerHistoryTransitionStarted(window, nullptr);
        }
        return;
    }
    // A hide driven by the history leaves a window that is not on top in its place; other hides
    // take it out.
    if (args.callType != Internal::CallType::History) RemoveWindowFromHistory(*window);
}

void Hierarchy::HideTransitionFinished(Window* window)
{
    // Reports an end only when the hide left the history empty. Otherwise the count stays raised
    // here, and ShowTransitionFinished is the other place that lowers it.
    if (history.empty()) TriggerHistoryTransitionEnded(window, nullptr);
}

// The next window is picked before the hide starts, because hiding may change both lists. The
// history decides when the focused window is also its top; otherwise the second entry of the focus
// stack does.
Window* Hierarchy::HideCurrentFocusedWindow()
{
    FocusableWindow* focused = CurrentFocusedWindow();
    Window* next = nullptr;
    if (focused && TopHistoryWindow() == focused && history.size() > 1) {
        next = history[history.size() - 2].Get();
    } else if (focusStack.size() >= 2) {
        next = focusStack[focusStack.size() - 2].Get();
    }
    if (focused) focused->Hide();
    return next;
}

// Notifications.

void Hierarchy::NotifyWindowWillShow(Window& window)
{
    windowWillShow.Invoke(&window);
    // Only focusable windows count towards the focus transition, and ShowOrHideEnded applies the
    // same test so that raises and releases match. The event comes before the raise, so its
    // handlers do not yet see this transition.
    if (dynamic_cast<FocusableWindow*>(&window)) {
        Log::Info("[ui] Focus transition started.");
        focusTransitionSemaphore.Raise();
    }
}

void Hierarchy::NotifyWindowWillHide(Window& window)
{
    windowWillHide.Invoke(&window);
    if (dynamic_cast<FocusableWindow*>(&window)) {
        Log::Info("[ui] Focus transition started.");
        focusTransitionSemaphore.Raise();
    }
}

void Hierarchy::ShowOrHideEnded(Window& window)
{
    if (dynamic_cast<FocusableWindow*>(&window)) {
        Log::Info("[ui] Focus transition ended.");
        focusTransitionSemaphore.Release();
    }
}

void Hierarchy::WindowWasHidden(Window& window) { windowHidden.Invoke(&window); }

// Modal lock.

void Hierarchy::Lock()
{
    modalWindowsSemaphore.Raise();
    // Runs at each lock, not just the first: a second lock finds the count above zero and triggers
    // no pass, so the focused modal window is disabled here.
    if (auto* modal = dynamic_cast<ModalWindow*>(CurrentFocusedWindow())) modal->Disable();
}

void Hierarchy::Unlock()
{
    modalWindowsSemaphore.Release();
    // Also runs while outer locks remain, so the modal window that now has the focus is enabled
    // before the last lock is released.
    if (auto* modal = dynamic_cast<ModalWindow*>(CurrentFocusedWindow())) modal->Enable();
}

void Hierarchy::OnModalLock()
{
    Log::Info("[ui] Locked.");
    auto args = std::make_shared<Internal::DisableCallArgs>();
    args->CallType = Internal::EnableCallType::UiLock;
    // Walks a copy, since disabling a window may run handlers that change the visible list.
    for (const auto& ref : std::vector<Platform::Ref<Window>>(visibleWindows)) {
        if (Window* window = ref.Get()) window->Disable(args);
    }
}

void Hierarchy::OnModalUnlock()
{
    Log::Info("[ui] Unlocked.");
    auto args = std::make_shared<Internal::EnableCallArgs>();
    args->CallType = Internal::EnableCallType::UiLock;
    for (const auto& ref : std::vector<Platform::Ref<Window>>(visibleWindows)) {
        if (Window* window = ref.Get()) window->Enable(args);
    }
}

// Commands.

void Hierarchy::CreateShowRequest(UIElement& element, UIElement::ShowArgs args)
{
    commandWorker.RegisterTask(std::make_shared<UIShowElementTask>(element, std::move(args)));
}

void Hierarchy::CreateHideRequest(UIElement& element, UIElement::HideArgs args)
{
    commandWorker.RegisterTask(std::make_shared<UIHideElementTask>(element, std::move(args)));
}

void Hierarchy::CancelShowRequest(UIElement& element)
{
    commandWorker.RemoveTask([&](const std::shared_ptr<UITask>& task) {
        // The type test leaves hide requests for the same element in the queue; CancelHideRequest
        // does the reverse.
        return task->IsFor(&element) && dynamic_cast<UIShowElementTask*>(task.get());
    });
}

void Hierarchy::CancelHideRequest(UIElement& element)
{
    commandWorker.RemoveTask([&](const std::shared_ptr<UITask>& task) {
        return task->IsFor(&element) && dynamic_cast<UIHideElementTask*>(task.get());
    });
}

void Hierarchy::RemoveTasksOf(const UIElement* element)
{
    commandWorker.RemoveTask([&](const std::shared_ptr<UITask>& task) { return task->IsFor(element); });
}

bool Hierarchy::HasTasksForElement(const UIElement& element) const
{
    const auto& tasks = commandWorker.Tasks();
    return std::any_of(tasks.begin(), tasks.end(), [&](const auto& task) { return task->IsFor(&element); });
}

// Recomputed from the queue rather than switched off on a cancel, because an element may have
// several requests: with two shows queued and one gone, the show flag must stay set.
void Hierarchy::RefreshQueueFlags(UIElement& element) const
{
    bool show = false;
    bool hide = false;
    for (const auto& task : commandWorker.Tasks()) {
        if (!task->IsFor(&element)) continue;
        show = show || dynamic_cast<const UIShowElementTask*>(task.get()) != nullptr;
        hide = hide || dynamic_cast<const UIHideElementTask*>(task.get()) != nullptr;
    }
    element.run->isRegisteredInShowQueue = show;
    element.run->isRegisteredInHideQueue = hide;
}

// Dropping.

void Hierarchy::DropWindow(Window* window, Action callback)
{
    PLATFORM_CHECK_MAIN_THREAD("Hierarchy::DropWindow");
    if (!window) {
        Exceptions::Throw(ArgumentNullException("window", "Value cannot be null."));
        if (callback) callback();
        return;
    }
    // Holds the command worker until FinishDrop unlocks it, so each path below has to reach that
    // method once.
    commandWorker.Lock();
    const Platform::Ref<Window> handle(window);
    // A window that is hidden or already hiding, and not showing, is taken out at once. A visible
    // idle window or a showing one goes through DropInternal first.
    if ((!window->IsVisible() || window->IsHiding()) && !window->IsShowing()) {
        FinishDrop(window, handle, callback);
        return;
    }
    // Success and failure share one finish, which runs once.
    window->DropInternal(Internal::Once([self = Handle(), handle, callback] {
        // Both handles are resolved only when the finish runs, so a hierarchy or window destroyed
        // in the meantime is not touched.
        if (Hierarchy* hierarchy = self.Get()) hierarchy->FinishDrop(handle.Get(), handle, callback);
    }));
}

void Hierarchy::FinishDrop(Window* window, const Platform::Ref<Window>& handle, const Action& callback)
{
    // A window that is showing again by now stays in the lists; the unlock and the callback still
    // happen.
    if (handle && window && !window->IsShowing()) InternalDrop(*window);
    commandWorker.Unlock();
    if (callback) callback();
    // With two drops under way, the first to finish returns here and the last one restores the top
    // window and the focus.
    if (commandWorker.IsLocked()) return;
    if (Window* top = TopHistoryWindow()) {
        // The drop may have uncovered a window that was hidden or disabled beneath the dropped
        // one, so the new top is brought back into use.
        if (top->IsHidden()) {
            top->Show();
        } else if (top->IsVisible() && top->IsDisabled()) {
            top->Enable();
        }
    }
    FocusTopIfUnfocused();
}

void Hierarchy::DropWindowsFromGroup(const std::string& groupKey)
{
    for (Window* window : GetWindows()) {
        if (window->Group() == groupKey) DropWindow(window);
    }
}

// Raises no focus or history events and keeps the registry entry, so the window can still be found
// by key.
void Hierarchy::InternalDrop(Window& window)
{
    if (auto it = Find(focusStack, &window); it != focusStack.end()) focusStack.erase(it);
    RemoveWindowFromHistory(window);
    RemoveFromRenderQueue(window);
}

// Scene unload.

void Hierarchy::Validate()
{
    std::erase_if(focusStack, [](const auto& ref) { return !ref; });
    std::erase_if(history, [](const auto& ref) { return !ref; });
}

// The engine has destroyed the scene's objects before it reports the unload, and the report's handle no longer names
// the scene. So the unloaded scene's windows are those whose source scene (read while they were alive) is no longer
// loaded; windows made from resources have none and stay.
void Hierarchy::OnSceneUnloaded(const Platform::Scene& scene)
{
    Validate();
    const std::string name = scene.Name();
    std::vector<std::string> keys;
    for (Entry& entry : windows) {
        // Live windows refresh the stored scene; for destroyed ones the last stored name is all
        // there is.
        if (Window* window = entry.window.Get()) entry.sourceScene = window->SourceScene();
        if (entry.sourceScene.empty()) continue;
        // Keys are collected first because removing windows changes the entries this loop walks.
        if (entry.sourceScene == name || !SceneIsLoaded(entry.sourceScene)) keys.push_back(entry.key);
    }
    for (const std::string& key : keys) {
        Window* window = GetWindow(key);
        if (!window) {
            // The object is gone already, so only its entry, subscription and queued tasks remain
            // to be cleared.
            RemoveWindow(key);
            continue;
        }
        // Cleared first: the service's unload refuses windows that belong to a scene.
        window->SetSourceScene("");
        if (windowUnloader) {
            windowUnloader(*window);
            continue;
        }
        RemoveWindow(key);
        // RemoveWindow only unregisters, so without an unloader the object is destroyed here,
        // after its removal.
        Platform::Destroy(window->GetGameObject());
    }
    std::erase_if(visibleWindows, [](const auto& ref) { return !ref; });
}

bool Hierarchy::SceneIsLoaded(const std::string& sceneName)
{
    Platform::Engine* engine = Platform::Engine::TryCurrent();
    // False for an unknown engine too, which makes any window with a source scene count as
    // unloaded.
    return engine && engine->Scenes().GetSceneByName(sceneName).IsLoaded();
}

void Hierarchy::NoteSourceScene(const Window& window)
{
    for (Entry& entry : windows) {
        // Matched by address, so it works whatever the key is, and a window not yet registered is
        // ignored.
        if (entry.identity == &window) entry.sourceScene = window.SourceScene();
    }
}

} // namespace Mirvalen::UI
