// The state machine's routines: the plain switch, the shutdown switch, substate entry, unload and preload, and the
// stack changes they end in.
#include <algorithm>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "presentation/states/internal/scene_set.h"
#include "presentation/states/state_service.h"

namespace Mirvalen::States {

namespace {
// Exactly the core's init state, not a state derived from it.
bool IsCoreInitState(const State* state)
{
    // Null must be ruled out before the dereference. typeid on a reference to a polymorphic object
    // gives its real class, which is what makes the match exact.
    if (!state) return false;
    const State& current = *state;
    return typeid(current) == typeid(CoreInitState);
}
} // namespace

// Lives in the frame of a switch or substate-entry routine. When the routine ends without reaching its last step
// (a hook or a state's own routine threw, or the host stopped it), the machine is put back to its last stable
// state instead of staying "switching" for good: the flag is cleared, the interrupted switch's progress is closed,
// and the last state is active again. The request's callback is not called.
class StateService::SwitchGuard {
public:
    // Holds the machine weakly, since the frame may be destroyed after the service is gone. A
    // substate entry passes null for `last` and `progress`, because it pops nothing and registers
    // no operation of its own.
    SwitchGuard(StateService& service, std::shared_ptr<State> last, std::shared_ptr<CumulativeProgress> progress,
                bool isShutDown)
        : machine(service.anchor.Handle()), last(std::move(last)), progress(std::move(progress)), isShutDown(isShutDown)
    {
    }
    SwitchGuard(const SwitchGuard&) = delete;
    SwitchGuard& operator=(const SwitchGuard&) = delete;
    ~SwitchGuard()
    {
        StateService* alive = machine.Get();
        // Nothing to restore after a normal end, and nothing to touch once the destructor has
        // invalidated the anchor.
        if (dismissed || !alive) return;
        StateService& service = *alive;
        Log::ErrorFormat("State switch was interrupted; returning to state '{0}'.",
                         last ? last->Identifier() : std::string());
        service.isSwitchingState = false;
        if (isShutDown) service.isShuttingDown = false;
        if (progress && service.tracker) service.tracker->UnregisterOperation(progress);
        // The switch has popped `last`, so it is put back unless it is still on the stack. A
        // switch from garage interrupted while loading goes from [] back to [garage], with garage
        // active. For an interrupted substate entry the stack was never changed, and its top
        // simply becomes active.
        if (last && (service.stateStack.empty() || service.stateStack.back() != last) &&
            std::find(service.stateStack.begin(), service.stateStack.end(), last) == service.stateStack.end()) {
            service.stateStack.push_back(last);
        }
        if (!service.stateStack.empty()) service.active = service.stateStack.back();
    }
    // Called just before SwitchActiveState, which commits the change. From then on an exception
    // from a hook no longer brings the old state back.
    void Dismiss() { dismissed = true; }

private:
    Platform::Weak<StateService> machine;
    std::shared_ptr<State> last;
    std::shared_ptr<CumulativeProgress> progress;
    bool isShutDown;
    bool dismissed = false;
};

// Ends when the window reports that it is shown, or as soon as there is no window, so a window
// destroyed during its transition cannot block the switch.
Platform::Routine StateService::ShowLoadingWindow()
{
    if (UI::ILoadingWindow* window = FindLoadingWindow()) window->Show();
    // The window is found again at every poll: it may be destroyed while it shows.
    co_await Platform::WaitUntil{[this] {
        UI::ILoadingWindow* window = FindLoadingWindow();
        return !window || window->IsShown();
    }};
}

// Takes the machine from the top plain state to `newState`. Progress is shared out as 0.3 for
// releasing the old scenes, 0.4 for loading the new ones and 0.3 for preloading substates, which
// adds up to 1; a part that is skipped has to be added by hand. Until SwitchActiveState at the
// end, the new state is not on the stack and `currentState` still names the old one.
Platform::Routine StateService::ProcessStateSwitch(std::shared_ptr<State> newState, StateData newData,
                                                   bool releaseScenes, StateCallback callback,
                                                   LoadingWindowBehaviour behaviour)
{
    // Must run before `last` is read, so that `last` is the plain state and not an overlay above
    // it.
    AbortSubStates();
    const std::shared_ptr<State> last = stateStack.empty() ? nullptr : stateStack.back();

    isSwitchingState = true;
    active = transitionState;
    const auto progress = tracker->RegisterOperation();
    SwitchGuard guard(*this, last, progress, isShuttingDown);

    // With an empty stack `last` is null and there is nothing to pop; the mismatch is logged and
    // the switch goes on without a previous state.
    if (!stateStack.empty() && stateStack.back() == last) {
        stateStack.pop_back();
    } else {
        Log::ErrorFormat("Top state in stack ('{0}') is incorrect.",
                         stateStack.empty() ? std::string() : stateStack.back()->Identifier());
    }

    UI::ILoadingWindow* window = FindLoadingWindow();
    bool showWindow = false;
    // Without a window the answer is no in all cases. Otherwise the two forced values override the
    // new state's own setting, which counts only for Default.
    switch (behaviour) {
    case LoadingWindowBehaviour::ForceShow: showWindow = window != nullptr; break;
    case LoadingWindowBehaviour::ForceDontShow: showWindow = false; break;
    case LoadingWindowBehaviour::Default: showWindow = window != nullptr && newData.showLoadingWindow; break;
    }
    if (showWindow) {
        Log::InfoFormat("Will show loading window '{0}' from ProcessStateSwitch.", window->Key());
        // On the first start the window appears at once and is not waited for. `currentState` can
        // be used for this test because it changes only at the end of the switch.
        if (IsCoreInitState(currentState.get())) {
            window->ShowWithoutTransition();
        } else {
            co_await ShowLoadingWindow();
        }
    }

    Log::InfoFormat("Will invoke ActiveStateWillChange event. Last state: '{0}', new state: '{1}'",
                    last ? last->Identifier() : std::string(), newState->Identifier());
    activeStateWillChange.Invoke(last.get(), newState.get());

    bool disableFreeMemory = false;
    bool unloadedEarly = false;
    if (last) {
        // A copy with defaults for a state that has no configuration entry, so the steps below
        // need no further check.
        const StateData lastData = configReader->GetStateData(last->Identifier()).value_or(StateData{});
        last->NotifyDeactivated(newState.get());
        disableFreeMemory = lastData.disableFreeMemoryOnUnload;
        last->NotifyExited(newState.get());
        Log::InfoFormat("Will unload '{0}' state and load '{1}' state.", last->Identifier(), newState->Identifier());
        co_await last->ProcessUnload(newState.get());
        for (const std::string& scene : lastData.scenes) Log::InfoFormat("Will release last state scene: '{0}'", scene);
        scenes->ReleaseScenes(lastData.scenes);
        // Early release finishes unloading before any new scene is loaded, and UpdateScenes then
        // accounts for the 0.3. Otherwise the share is added directly and Unloaded waits until the
        // new scenes are in.
        if (releaseScenes || lastData.releaseScenesBeforeLoadingNewState) {
            tracker->SetNextSuboperationMagnitude(0.3f);
            const std::string noSceneToActivate;
            co_await scenes->UpdateScenes(lastData.clearMemoryImmediately, noSceneToActivate);
            last->NotifyUnloaded();
            unloadedEarly = true;
        } else {
            progress->AddProgress(0.3f);
        }
        // A later request for this key then creates a new object. `last` keeps the old one alive
        // to the end of the routine, where the notifications still refer to it.
        if (!lastData.reuseInstanceObject) {
            DropLoaded(GetLookupKey(last->Identifier(), false));
            last->NotifyDestroyed();
        }
    } else {
        progress->AddProgress(0.3f);
    }

    co_await UnloadSubstates(newState, newData);

    tracker->SetNextSuboperationMagnitude(0.4f);
    for (const std::string& scene : newData.scenes) Log::InfoFormat("Will load scene from the new state: '{0}'.", scene);
    Log::InfoFormat("Scene with index '{0}' will be set as the new active scene.", newData.activeSceneIndex);
    const std::optional<std::vector<std::string>> newScenes = newData.scenes;
    co_await scenes->LoadNewScenes(newScenes, newData.activeSceneIndex);

    if (last && !unloadedEarly) last->NotifyUnloaded();
    const bool lastIsInit = IsCoreInitState(last.get());
    // Coming from the init state, no memory is freed, whatever the old state's data says.
    if (lastIsInit) disableFreeMemory = true;
    co_await ProcessStateLoad(newState, !disableFreeMemory);

    tracker->SetNextSuboperationMagnitude(0.3f);
    co_await ProcessSubstatesPreload(newData, lastIsInit);

    // ForceShow also forces the window to hide. A window shown by the new state's own setting
    // stays open when automatic hiding is off. It is looked up again because it may have been
    // destroyed during the waits.
    if (showWindow && (newData.automaticallyHideLoadingWindow || behaviour == LoadingWindowBehaviour::ForceShow)) {
        if (UI::ILoadingWindow* shown = FindLoadingWindow()) {
            Log::InfoFormat("Will hide loading window '{0}' from ProcessStateSwitch.", shown->Key());
            shown->Hide();
        }
    }

    tracker->UnregisterOperation(progress);
    Log::InfoFormat("Will switch active state from '{0}' to '{1}'", last ? last->Identifier() : std::string(),
                    newState->Identifier());
    guard.Dismiss();
    // `deactivateLast` is false because ActiveStateWillChange and Deactivated were already sent
    // above; true would send them twice.
    SwitchActiveState(last, newState, false, true);
    // Runs last, with the switching flag already cleared, so the callback may request the next
    // switch.
    if (callback) callback(newState.get());
}

Platform::Routine StateService::ProcessShutDown(LoadingWindowBehaviour behaviour)
{
    // Arguments of an awaited routine are named locals: GCC 12 mis-copies temporaries there.
    std::shared_ptr<State> init = std::make_shared<CoreInitState>();
    const StateData initData;
    const StateCallback noCallback;
    co_await ProcessStateSwitch(init, initData, true, noCallback, behaviour);
    // Both flags are cleared before the callbacks run, because StartUp refuses to work while
    // either is set and a callback may want to start the machine again. The list is emptied first,
    // so a callback that leads to another shutdown request does not change the vector being
    // walked.
    isStarted = false;
    isShuttingDown = false;
    auto callbacks = std::exchange(shutDownCallbacks, {});
    for (auto& callback : callbacks) callback();
}

// Common end of loading for plain states, preloaded substates and entered substates.
// StateWasLoaded is raised before memory is freed, and the state's own Loaded notification comes
// after it.
Platform::Routine StateService::ProcessStateLoad(std::shared_ptr<State> state, bool freeMemory)
{
    co_await state->ProcessLoad();
    stateWasLoaded.Invoke();
    if (freeMemory) co_await scenes->TryFreeMemory();
    state->NotifyLoaded();
}

// Keeps a loaded substate if it is marked for preloading at application start or listed by the new
// state, and unloads the rest. If pause and shop are loaded and the new state lists only pause,
// shop goes.
Platform::Routine StateService::UnloadSubstates(std::shared_ptr<State> newState, StateData newData)
{
    std::vector<std::shared_ptr<SubState>> unloaded;
    // A copy, because each co_await below may let other code change loadedStates in the middle of
    // the loop.
    const auto instances = loadedStates;
    for (const auto& [lookupKey, state] : instances) {
        auto substate = std::dynamic_pointer_cast<SubState>(state);
        if (!substate) continue;
        const SubStateData* data = configReader->GetSubstateData(substate->Identifier());
        if (data && data->preloadOnApplicationStart) continue;
        const auto& kept = newData.substatesConfig;
        if (std::any_of(kept.begin(), kept.end(), [&](const auto& info) { return info.key == substate->Identifier(); })) {
            continue;
        }
        Log::InfoFormat("Unloading substate '{0}'", substate->Identifier());
        if (data) scenes->ReleaseScenes(data->scenes);
        co_await substate->ProcessUnload(newState.get());
        unloaded.push_back(std::move(substate));
    }
    for (const auto& substate : unloaded) DropLoaded(GetLookupKey(substate->Identifier(), true));
}

// `isInitState` tells whether the state being left was the init state. Only then are the substates
// marked for application start included; those listed by the new state are included at each
// switch.
Platform::Routine StateService::ProcessSubstatesPreload(StateData newData, bool isInitState)
{
    std::vector<std::shared_ptr<SubState>> collected;
    for (const SubStateData& data : configReader->ConfigNode().subStates) {
        const auto& kept = newData.substatesConfig;
        const bool listed =
            std::any_of(kept.begin(), kept.end(), [&](const auto& info) { return info.key == data.key; });
        if (!(isInitState && data.preloadOnApplicationStart) && !listed) continue;
        auto substate = std::dynamic_pointer_cast<SubState>(GetStateInstance(data.key, true));
        // Skips a substate that could not be created and one that was already collected, so no
        // scene list is locked twice here.
        if (!substate || std::find(collected.begin(), collected.end(), substate) != collected.end()) continue;
        if (!substate->HasResourcesLoaded()) scenes->LockScenes(data.scenes);
        collected.push_back(std::move(substate));
    }

    const auto progress = tracker->RegisterOperation();
    for (const auto& substate : collected) {
        // Each substate gets an equal share, so four of them count 0.25 each. The division cannot
        // meet zero, because the loop does not run for an empty list.
        tracker->SetNextSuboperationMagnitude(1.0f / static_cast<float>(collected.size()));
        if (!substate->HasResourcesLoaded()) {
            const std::optional<std::vector<std::string>> noList;
            co_await scenes->LoadNewScenes(noList, -1);
            co_await ProcessStateLoad(substate, !isInitState);
        } else {
            // Consumed here too, so the next announcement does not report it as lost.
            progress->AddProgress(tracker->NextSuboperationMagnitude());
        }
    }
    tracker->UnregisterOperation(progress);
}

// Lays a substate over the active state, which keeps its place on the stack. Scenes and load steps
// are skipped when the substate already has its resources, for example after a preload.
Platform::Routine StateService::ProcessSubstateEnter(std::shared_ptr<SubState> substate, SubStateData data)
{
    isSwitchingState = true;
    SwitchGuard guard(*this, nullptr, nullptr, false);
    const bool showWindow = data.showLoadingWindow && FindLoadingWindow();
    if (showWindow) co_await ShowLoadingWindow();
    if (!substate->HasResourcesLoaded()) {
        const std::optional<std::vector<std::string>> substateScenes = data.scenes;
        co_await scenes->LoadNewScenes(substateScenes, -1);
        co_await ProcessStateLoad(substate, true);
    }
    if (showWindow) {
        if (UI::ILoadingWindow* window = FindLoadingWindow()) window->Hide();
    }
    guard.Dismiss();
    // `active` has not been changed by this routine, so it is still the state beneath. It has not
    // been told anything yet, hence `deactivateLast` is true.
    SwitchActiveState(active, substate, true, true);
}

// The parameter may be the last owner, as UnloadSubstate has already dropped the instance from the
// cache. The substate's own unloading finishes before the scenes are updated.
Platform::Routine StateService::ProcessSubstateUnload(std::shared_ptr<SubState> substate)
{
    co_await substate->ProcessUnload(nullptr);
    const std::string noSceneToActivate;
    co_await scenes->UpdateScenes(false, noSceneToActivate);
}

// Removes overlays from the top down until a plain state is reached: [garage, shop, pause] loses
// pause, then shop, and leaves [garage]. Each is popped before its hooks run, so they see the
// stack without it. Instances stay in loadedStates; UnloadSubstates decides later which are kept.
void StateService::AbortSubStates()
{
    while (!stateStack.empty()) {
        auto substate = std::dynamic_pointer_cast<SubState>(stateStack.back());
        if (!substate) break;
        stateStack.pop_back();
        Log::InfoFormat("Will abort substate '{0}'", substate->Identifier());
        substate->WillAbort().Invoke(substate.get());
        substate->Aborted();
        // A kept substate keeps its instance: callbacks given when it was entered must not fire at some later,
        // unrelated leave.
        substate->leaveCallbacks.clear();
        const std::shared_ptr<State> top = stateStack.empty() ? nullptr : stateStack.back();
        substate->NotifyExited(top.get());
        active = top;
    }
    if (stateStack.size() > 1) {
        Log::Error("All substates has been aborted, but there is unexpected amount of states left in the stack");
    }
}

// Makes `next` the active state and pushes it unless it is already on top, as it is when a
// substate has just been left. `deactivateLast` and `callEnter` let callers skip notifications
// that were already sent or do not apply.
void StateService::SwitchActiveState(std::shared_ptr<State> last, std::shared_ptr<State> next, bool deactivateLast,
                                     bool callEnter)
{
    if (!next) {
        Log::ErrorFormat("Invalid state type. State is of type '{0}' but only '{1}' is supported.", "null",
                         "Mirvalen.States.State");
        return;
    }
    const bool nextIsSubstate = dynamic_cast<SubState*>(next.get()) != nullptr;
    if (stateStack.empty() || stateStack.back() != next) {
        if (!stateStack.empty() && dynamic_cast<ActivitySubstate*>(stateStack.back().get())) {
            // The busy overlay stays on top and active; the new state waits beneath it.
            const std::size_t size = stateStack.size();
            // With [garage, busy] and shop as `next`, the result is [garage, shop, busy]. A state
            // that already waits directly beneath is not inserted again. `next` receives Entered
            // but not Activated, and ActiveStateChanged is not raised.
            if (size < 2 || stateStack[size - 2] != next) stateStack.insert(stateStack.end() - 1, next);
            if (!nextIsSubstate) currentState = next;
            isSwitchingState = false;
            if (callEnter) next->NotifyEntered(last.get());
            return;
        }
        stateStack.push_back(next);
    }
    if (deactivateLast) {
        activeStateWillChange.Invoke(last.get(), next.get());
        if (last) last->NotifyDeactivated(next.get());
    }
    // Substates never become `currentState`, so it keeps naming the plain state beneath the
    // overlays.
    if (!nextIsSubstate) currentState = next;
    active = next;
    // Cleared before listeners and hooks are called, so a switch requested from one of them is not
    // refused.
    isSwitchingState = false;
    activeStateChanged.Invoke(last.get(), next.get());
    if (callEnter) next->NotifyEntered(last.get());
    next->NotifyActivated(last.get());
    Log::InfoFormat("Switched active state to '{0}'", next->Identifier());
}

// From [garage, pause] it removes pause, sends it Exited and then makes garage active again.
// Garage gets Activated but not Entered, because it was never exited while the overlay covered it.
void StateService::FinalizeSubstate(SubState& substate)
{
    PLATFORM_CHECK_MAIN_THREAD("StateService::FinalizeSubstate");
    if (stateStack.empty()) return;
    std::shared_ptr<State> self;
    if (stateStack.back().get() != &substate) {
        Log::Warning("State that is called to leave is not top substate! Make sure it is intended");
    }
    const auto it = std::find_if(stateStack.begin(), stateStack.end(),
                                 [&](const auto& entry) { return entry.get() == &substate; });
    if (it != stateStack.end()) {
        self = *it;
        stateStack.erase(it);
    } else {
        // A substate that is not on the stack may still be cached; the lookup provides an owner
        // for the notifications below.
        self = FindLoaded(GetLookupKey(substate.Identifier(), true));
    }
    const std::shared_ptr<State> top = stateStack.empty() ? nullptr : stateStack.back();
    substate.NotifyExited(top.get());
    // `self` keeps the substate alive through the hooks even when nothing else holds it any more.
    SwitchActiveState(self, top, true, false);
}

} // namespace Mirvalen::States
