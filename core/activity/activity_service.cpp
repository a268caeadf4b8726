/*
 * Keeps a counted "activity" up: while at least one entry is outstanding, the configured state is
 * held on the state machine and the activity window is shown. The first Enter raises the count and
 * asks for the state; the machine's ActiveStateChanged event then leads to the window and the
 * enter callbacks. The last Exit runs it backwards: hide the window, leave the state, run the exit
 * callbacks. Where the machine is not ready, a flag records the wait and a later event or call
 * picks the work up. Initialization must come first, since the event handlers read the config and
 * the semaphore.
 */
#include "core/activity/activity_service.h"

#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/services/core.h"

namespace Mirvalen {

namespace {

const char* Text(bool value) { return value ? "True" : "False"; }

// Gives an empty name for a null state, so a change that had no previous state can still be
// logged.
std::string NameOf(States::IState* state) { return state ? state->Identifier() : std::string(); }

} // namespace

ActivityService::ActivityService() = default;
ActivityService::~ActivityService() = default;

// Wraps a member function as a callback that may outlive the service: the handle is asked again at
// call time, and the call is dropped if it yields nothing.
ActivityService::Action ActivityService::Guarded(void (ActivityService::*member)())
{
    return [self = anchor.Handle(), member] {
        if (auto* service = self.Get()) (service->*member)();
    };
}

// Looked up anew on each use rather than kept; null when there is no UI service or it has no such
// window, and callers must check for it.
UI::IActivityWindow* ActivityService::Window() const
{
    const auto ui = Core::GetService<UI::IUIService>();
    return ui ? ui->GetWindow<UI::IActivityWindow>() : nullptr;
}

void ActivityService::OnInitialize(std::function<void(bool)> done)
{
    // Without a config tree or the node, a default ActivityConfig stands in, so the handlers can
    // read activityStateKey without a null check. Both it and the semaphore are set before the
    // subscriptions below.
    if (const auto tree = Core::Config()) config = tree->GetConfigNode<ActivityConfig>(ActivityConfig::ConfigKey);
    if (!config) config = std::make_shared<ActivityConfig>();
    entered = std::make_unique<Semaphore>();
    if (const auto states = Core::States()) {
        activeStateChanged = Platform::ScopedSubscription(
            states->ActiveStateChanged(),
            [this](States::IState* previous, States::IState* current) { OnActiveStateChanged(previous, current); });
        startSucceeded = Platform::ScopedSubscription(states->StartSucceeded(), [this] { OnStartSucceeded(); });
    }
    if (const auto plugins = Core::Plugins()) {
        // The system's touch lock is counted as an entry like any other: each disable event needs
        // its enable event before the activity can end.
        if (ISystem* system = plugins->System()) {
            disableAllTouches = Platform::ScopedSubscription(system->DisableAllTouches(), [this] { Enter(); });
            enableAllTouches = Platform::ScopedSubscription(system->EnableAllTouches(), [this] { Exit(); });
        }
    }
    done(true);
}

// Drops the subscriptions before forgetting the state, so that no event reaches the handlers after
// done.
void ActivityService::OnDeinitialize(std::function<void()> done)
{
    activeStateChanged.Reset();
    startSucceeded.Reset();
    activityStateExited.Reset();
    disableAllTouches.Reset();
    enableAllTouches.Reset();
    activityState = nullptr;
    done();
}

// Calls nest: Enter, Enter, Exit, Exit takes the count through 1, 2, 1, 0, and only the first and
// last of them move the state and window. The callback gets true at once if the activity is
// already up, otherwise the result of the entry in progress.
void ActivityService::Enter(bool withTransition, Callback callback)
{
    Log::Info("Activity Enter");
    if (!entered) entered = std::make_unique<Semaphore>();
    enterWithTransition = withTransition;
    entered->Raise();
    // Tested before the count, which is back at 1 here and would look like a first entry,
    // requesting the state a second time. The exit callbacks get false.
    if (isAwaitingStateTransitionDuringExit) {
        // The entry cancels the waiting exit: the activity goes on as it was.
        isAwaitingStateTransitionDuringExit = false;
        FinishExit(false);
        if (callback) callback(true);
        return;
    }
    if (entered->Value() >= 2) {
        Log::InfoFormat("Activity was already entered. Raising entered state to '{0}'", entered->Value());
        if (isEntering) {
            if (callback) enterCallback.push_back(std::move(callback));
        } else if (callback) {
            callback(true);
        }
        return;
    }
    isEntering = true;
    if (callback) enterCallback.push_back(std::move(callback));
    if (Core::States()) {
        // Success is not reported here: with a state machine, the window is shown only once the
        // state has become active.
        EnterActivityState();
    } else {
        ShowWindow([self = anchor.Handle()] {
            if (auto* service = self.Get()) service->FinishEntering(true);
        }, Guarded(&ActivityService::OnShowCancelled));
    }
}

// Requests the state, or notes what to wait for. A stopped or stopping machine is retried from
// OnStartSucceeded, a switching one from OnActiveStateChanged; isEntering is left as it is, so
// callbacks keep waiting.
void ActivityService::EnterActivityState()
{
    const auto states = Core::States();
    if (!states) return;
    if (states->IsShuttingDown()) {
        Log::Warning("Activity attempting to enter activity state while state machine is shutting down. This is a "
                     "prohibited action.");
        isAwaitingStateMachineStartup = true;
        return;
    }
    if (!states->IsStarted()) {
        Log::Info("Activity awaiting for state machine startup.");
        isAwaitingStateMachineStartup = true;
        return;
    }
    if (states->IsSwitchingState()) {
        Log::Info("Activity awaiting for end of state transition.");
        isAwaitingStateTransition = true;
        return;
    }
    const std::string& key = config->activityStateKey;
    if (key.empty()) {
        Log::Error("Activity State in activity config is not configured. Check ActivityConfig.");
        return;
    }
    Log::InfoFormat("Enter ActivityState '{0}'", key);
    states->EnterState(key);
}

void ActivityService::OnStartSucceeded()
{
    if (!isAwaitingStateMachineStartup) return;
    // Cleared before the retry, which may set it again if the machine is still not ready.
    isAwaitingStateMachineStartup = false;
    EnterActivityState();
}

void ActivityService::OnActiveStateChanged(States::IState* previous, States::IState* current)
{
    const auto states = Core::States();
    // Changes made while things are being torn down must not restart a waiting entry.
    if ((states && states->IsShuttingDown()) || Core::IsDeinitializing()) return;
    if (isAwaitingStateTransition) {
        isAwaitingStateTransition = false;
        // The activity had been up when another switch removed its state, so the window returns
        // without transition, ahead of the state. When the state becomes active again, ShowWindow
        // finds the window visible and reports success directly.
        if (wasActivityStateAborted) {
            wasActivityStateAborted = false;
            if (auto* window = Window()) window->ShowWithoutTransition();
        }
        EnterActivityState();
        return;
    }
    // Also while re-entering after a switch removed the activity state: the entry has finished then, but the state
    // entered again must be known, or the last exit would leave it on the stack.
    const bool reentering = entered->IsLocked() && !activityState;
    if (current && (isEntering || reentering) && current->Identifier() == config->activityStateKey) {
        Log::InfoFormat("ActivityState became active over '{0}'", NameOf(previous));
        OnActivityStateActive(current);
    }
}

void ActivityService::OnActivityStateActive(States::IState* state)
{
    if (entered->IsUnlocked() && !isAwaitingStateTransitionDuringExit) {
        Log::Warning("Activity State became active without use of Core.Activity service. This is not recommended.Use "
                     "'Core.Activity.Enter' instead of manipulating ActivityState yourself.");
        return;
    }
    // Recorded and subscribed to only once; the name is copied now because HideAndLeave needs it
    // when the pointer may no longer be readable.
    if (!activityState) {
        activityState = state;
        activityStateName = state->Identifier();
        activityStateExited =
            Platform::ScopedSubscription(state->Exited(), [this](States::IState*) { OnActivityStateExited(); });
    }
    // The last Exit came while the machine was still switching to this state. Entering callers
    // hear false, then the usual hide and leave runs with the transition choice that Exit stored.
    if (isAwaitingStateTransitionDuringExit) {
        isAwaitingStateTransitionDuringExit = false;
        isAwaitingStateTransition = false;
        if (isEntering) FinishEntering(false);
        HideAndLeave(lastExitStateWithTransition);
        return;
    }
    ShowWindow([self = anchor.Handle()] {
        if (auto* service = self.Get()) service->FinishEntering(true);
    }, Guarded(&ActivityService::OnStateShowFailed));
}

// Does nothing if the state has already gone, as when OnActivityStateExited hides a window that
// was still being shown. The second check is needed because OnShowCancelled runs callers'
// callbacks, and one of them may call Exit and clear activityState.
void ActivityService::OnStateShowFailed()
{
    if (activityState) OnShowCancelled();
    if (activityState) {
        ExitActivityState(std::exchange(activityState, nullptr));
    }
}

void ActivityService::OnActivityStateExited()
{
    activityState = nullptr;
    // The state may go right after this event; nothing holds on to it any more.
    activityStateExited.Reset();
    // With the count at zero this is the normal end of an exit. Otherwise something else removed
    // the state: the window is hidden and the next ActiveStateChanged enters the state again.
    if (entered->IsUnlocked()) return;
    Log::Info("ActivityState exited. It will be resumed once next state is loaded.");
    wasActivityStateAborted = true;
    isAwaitingStateTransition = true;
    if (auto* window = Window()) window->HideWithoutTransition();
}

// The callback is stored even when outer entries remain, so an inner Exit's callback runs only
// when the whole exit finishes or is cancelled. Only the last Exit's withTransition counts.
void ActivityService::Exit(bool withTransition, Callback callback)
{
    Log::Info("Activity Exit");
    if (!entered) entered = std::make_unique<Semaphore>();
    if (callback) exitCallback.push_back(std::move(callback));
    try {
        entered->Release();
    } catch (const InvalidOperationException&) {
        // Only reached when errors are thrown; otherwise the release was reported and the exit goes on as the last.
        FinishExit(false);
        Exceptions::Throw(InvalidOperationException("Trying to exit Activity when it was not entered"));
        return;
    }
    if (entered->IsLocked()) {
        Log::InfoFormat("Activity entered state released. Current entered state is '{0}'", entered->Value());
        return;
    }
    lastExitStateWithTransition = withTransition;
    // The state is either not entered yet or already gone, so there is nothing to leave: clearing
    // the flags stops the retry. A pending entry gets false before the exit callbacks get true.
    if (isAwaitingStateMachineStartup || isAwaitingStateTransition) {
        Log::Info(isAwaitingStateMachineStartup ? "Exit Activity during state during state machine startup wait"
                                                : "Exit Activity during state transition wait");
        isAwaitingStateMachineStartup = false;
        isAwaitingStateTransition = false;
        if (isEntering) FinishEntering(false);
        FinishExit(true);
        return;
    }
    if (activityState) {
        HideAndLeave(withTransition);
        return;
    }
    // The state may be about to become active, and leaving now would miss it.
    // OnActivityStateActive completes this exit, unless a new Enter cancels it first.
    if (const auto states = Core::States(); states && states->IsSwitchingState()) {
        isAwaitingStateTransitionDuringExit = true;
        return;
    }
    HideAndLeave(withTransition);
}

void ActivityService::HideAndLeave(bool withTransition)
{
    // Taken out of the member before hiding, so that an Exit or event during the transition does
    // not leave the same state twice.
    States::IState* last = std::exchange(activityState, nullptr);
    // The name kept when the state became the activity state: `last` is only compared from here on, never read.
    const std::string name = last ? activityStateName : std::string();
    auto self = anchor.Handle();
    HideWindow(
        withTransition,
        [self, last, name] {
            auto* service = self.Get();
            if (!service) return;
            Log::InfoFormat("Hide Activity Window Success. Leaving ActivityState '{0}'", name);
            if (last) service->ExitActivityState(last);
            service->FinishExit(true);
        },
        [self, last] {
            auto* service = self.Get();
            if (!service) return;
            Log::Info("Hide Activity Window Fail.");
            // A failed hide leaves the state only while the count is still zero; an Enter made
            // during the hide keeps it on the stack.
            if (service->entered->IsUnlocked() && last) {
                Log::Info("Leaving ActivityState on exit cancel");
                service->ExitActivityState(last);
            }
            service->FinishExit(false);
        });
}

void ActivityService::ExitActivityState(States::IState* state)
{
    const auto states = Core::States();
    if (!states || !state) return;
    // The state is looked up again: one that the machine has dropped meanwhile is not touched.
    for (States::IState* onStack : states->StateStack()) {
        if (onStack == state) {
            states->ExitState(state);
            return;
        }
    }
}

void ActivityService::FinishEntering(bool result)
{
    // Cleared, and the list emptied, before the callbacks run: one that calls Enter again is
    // answered directly instead of being added to the list being walked.
    isEntering = false;
    Log::InfoFormat("Activity finish entering with result '{0}'", std::string(Text(result)));
    for (auto& callback : std::exchange(enterCallback, {})) callback(result);
}

// Answers every Exit gathered so far, nested ones included; a callback that calls Exit adds to a
// fresh list.
void ActivityService::FinishExit(bool result)
{
    Log::InfoFormat("Activity call exit callback with result '{0}'", std::string(Text(result)));
    for (auto& callback : std::exchange(exitCallback, {})) callback(result);
}

void ActivityService::ShowWindow(Action success, Action failure)
{
    UI::IActivityWindow* window = Window();
    // A missing or already visible window counts as shown, and success then runs before this
    // returns. Callers must have their own state in order before the call.
    if (!window || window->IsVisible()) {
        if (success) {
            Log::Info("Activity cannot show ActivityWindow. Reporting successful show anyways.");
            success();
        }
        return;
    }
    Log::Info("Activity show ActivityWindow");
    if (enterWithTransition) {
        window->Show(std::move(success), std::move(failure));
    } else {
        window->ShowWithoutTransition(std::move(success), std::move(failure));
    }
}

// Unlike ShowWindow, does not look at visibility: a hidden window is still asked to hide, and only
// a missing one is reported as success directly.
void ActivityService::HideWindow(bool withTransition, Action success, Action failure)
{
    UI::IActivityWindow* window = Window();
    if (!window) {
        if (success) {
            Log::Info("Activity cannot hide ActivityWindow. Reporting successful hide anyways.");
            success();
        }
        return;
    }
    Log::Info("Activity hide ActivityWindow");
    if (withTransition) {
        window->Hide(std::move(success), std::move(failure));
    } else {
        window->HideWithoutTransition(std::move(success), std::move(failure));
    }
}

void ActivityService::OnShowCancelled()
{
    // After the last Exit a cancelled show is expected, so it is neither logged as an error nor
    // reported.
    if (entered->IsUnlocked()) return;
    Log::Error("Something is interfering with ActivityWindow while Activity is using it. This should never happen!");
    FinishEntering(false);
}

} // namespace Mirvalen
