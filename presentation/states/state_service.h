// StateService: the framework's state machine. The application is always in exactly one plain state (made from the
// "states" configuration) with substates stacked above it as overlays. While a state is current its scenes are
// loaded additively next to the framework scene "Core"; a scene shared by several holders stays loaded while one of
// them holds it. Switching unloads the old state's scenes, loads the new ones in list order, preloads substates,
// shows and hides the loading window and reports one weighted progress from 0 to 1.
//
//   // Core's start-up makes and starts it, then calls StartUp(), which enters the configured initial state.
//   auto states = Core::States();                     // callers outside this module hold IStateService
//   states->SwitchState("garage", [](IState* garage) { /* the switch has finished */ });
//
// The "states" node is read from Core::Config() when the service starts. Everything runs on the main thread, as
// routines started through the environment (debug builds check each request's thread); requests refused because a
// switch runs (or for a bad key) are logged and dropped, never queued. Event order of one plain switch A → B:
// ActiveStateWillChange(A, B); A Deactivated, Exited; A's scenes released (and Unloaded when released early); B's
// scenes loaded (ScenesWereUpdated when one was loaded); A Unloaded (if not yet); StateWasLoaded; B Loaded;
// substates preloaded; loading window hidden; ActiveStateChanged(A, B); B Entered, Activated; the callback.
// ProgressChangedTo follows the progress root; OperationCompleted is raised when it reaches 1.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/logging/log.h"
#include "core/reflection/type_registry.h"
#include "core/services/core_service.h"
#include "core/services/state_service_interface.h"
#include "core/services/ui_service_interface.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/event.h"
#include "platform/main_thread.h"
#include "platform/weak_anchor.h"
#include "presentation/states/config_reader.h"
#include "presentation/states/core_states.h"
#include "presentation/states/operations_progress_tracker.h"
#include "presentation/states/state.h"
#include "presentation/states/sub_state.h"

namespace Mirvalen::States {

class SceneSet;

// Where the machine runs its routines and finds the framework scene. The defaults run routines on the framework's
// host object (Core::ScriptletHost()) while it runs, else on the engine's global routine host, and use Core::Scene().
struct StateServiceEnvironment {
    std::function<Platform::RoutineHandle(Platform::Routine)> startRoutine;
    std::function<void(const Platform::RoutineHandle&)> stopRoutine;
    std::function<Platform::Scene()> frameworkScene;
};

class StateService : public AsyncCoreService, public virtual IStateService {
public:
    using IStateService::StateCallback;
    using IStateService::SubstateCallback;
    // The class-named requests of the interface, next to the overrides below that would hide them.
    using IStateService::EnterState;
    using IStateService::EnterSubstate;
    using IStateService::ExitState;
    using IStateService::SwitchState;

    explicit StateService(StateServiceEnvironment environment = {});
    ~StateService();
    StateService(const StateService&) = delete;
    StateService& operator=(const StateService&) = delete;

    IState* Active() const override { return active.get(); }
    IState* CurrentState() const override { return currentState.get(); }
    std::vector<IState*> StateStack() const override;
    bool IsStarted() const override { return isStarted; }
    bool IsShuttingDown() const override { return isShuttingDown; }
    bool IsSwitchingState() const override { return isSwitchingState; }
    float Progress() const override { return tracker ? tracker->Progress() : 0.0f; }
    const ConfigReader& Config() const { return *configReader; }

    Platform::Event<>& StartSucceeded() override { return startSucceeded; }
    // Never raised: the machine has no start that can fail.
    Platform::Event<>& StartFailed() override { return startFailed; }
    Platform::Event<IState*, IState*>& ActiveStateWillChange() override { return activeStateWillChange; }
    Platform::Event<IState*, IState*>& ActiveStateChanged() override { return activeStateChanged; }
    Platform::Event<>& ScenesWereUpdated() override { return scenesWereUpdated; }
    Platform::Event<>& StateWasLoaded() override { return stateWasLoaded; }
    Platform::Event<float>& ProgressChangedTo() override { return progressChangedTo; }
    Platform::Event<>& OperationCompleted() override { return operationCompleted; }

    void StartUp() override;

    void EnterState(const std::string& identifier, StateCallback callback = {},
                    LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default) override;
    void SwitchState(const std::string& identifier, StateCallback callback = {},
                     LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default) override;
    void SwitchToIdleState(StateCallback callback = {});
    void ReloadCurrentState(LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default,
                            std::function<void()> callback = {}) override;

    void EnterSubstate(const std::string& key, SubstateCallback callback = {}) override;
    void UnloadSubstate(const std::string& key) override;
    void UnloadSubstate(ISubState* substate) override;

    void ExitCurrentState() override;
    void ExitState(const std::string& identifier) override;
    void ExitState(IState* state) override;

    void ProcessBackRequest() override;
    // Switches to a fresh CoreInitState, releasing every scene; the callback (required: throws ArgumentException
    // without one) is called when that switch has finished, or at once when the machine is not started.
    void ShutDown(std::function<void()> callback) override;

    // Pops `substate` and reactivates the state beneath; called by SubState::Leave.
    void FinalizeSubstate(SubState& substate);

    static std::string GetLookupKey(std::string_view key, bool isSubstate);

protected:
    // Makes the configuration reader over Core::Config()'s "states" node (an empty node without a configuration)
    // and the progress tracker; succeeds at once.
    void OnInitialize(std::function<void(bool result)> done) override;
    // Destroys every state instance still held (OnDestroyed, Destroyed); scenes and stack stay as they are.
    void OnDeinitialize(std::function<void()> done) override;
    std::shared_ptr<IState> SwitchStateOfType(const StateType& type, StateCallback callback,
                                              LoadingWindowBehaviour behaviour) override;
    std::shared_ptr<ISubState> EnterSubstateOfType(const StateType& type, SubstateCallback callback) override;
    void ExitStateOfType(const StateType& type) override;

private:
    friend class SceneSet;
    class SwitchGuard;

    std::shared_ptr<State> GetStateInstance(const std::string& key, bool isSubstate);
    std::shared_ptr<SubState> EnterSubstateInstance(const std::string& key, SubstateCallback callback);
    std::shared_ptr<State> FindLoaded(std::string_view lookupKey) const;
    void DropLoaded(std::string_view lookupKey);
    std::string KeyForType(const Reflection::TypeInfo* type, bool isSubstate) const;
    void StartRoutine(Platform::Routine routine);
    // The window service's loading window (through Core::UI()), or null.
    UI::ILoadingWindow* FindLoadingWindow() const;

    Platform::Routine ProcessStateSwitch(std::shared_ptr<State> newState, StateData newData, bool releaseScenes,
                                         StateCallback callback, LoadingWindowBehaviour behaviour);
    Platform::Routine ProcessShutDown(LoadingWindowBehaviour behaviour);
    Platform::Routine ProcessSubstateEnter(std::shared_ptr<SubState> substate, SubStateData data);
    Platform::Routine ProcessSubstateUnload(std::shared_ptr<SubState> substate);
    Platform::Routine UnloadSubstates(std::shared_ptr<State> newState, StateData newData);
    Platform::Routine ProcessSubstatesPreload(StateData newData, bool isInitState);
    Platform::Routine ProcessStateLoad(std::shared_ptr<State> state, bool freeMemory);
    Platform::Routine ShowLoadingWindow();
    void AbortSubStates();
    void SwitchActiveState(std::shared_ptr<State> last, std::shared_ptr<State> next, bool deactivateLast,
                           bool callEnter);

    StateServiceEnvironment environment;
    std::vector<std::shared_ptr<State>> stateStack;
    std::vector<std::pair<std::string, std::shared_ptr<State>>> loadedStates;
    std::unique_ptr<SceneSet> scenes;
    std::shared_ptr<State> transitionState;
    std::unique_ptr<OperationsProgressTracker> tracker;
    std::unique_ptr<ConfigReader> configReader;
    std::shared_ptr<State> active;
    std::shared_ptr<State> currentState;
    bool isStarted = false;
    bool isShuttingDown = false;
    bool isSwitchingState = false;
    std::vector<std::function<void()>> shutDownCallbacks;
    bool showLoadingWindowOnShutdown = false;
    std::vector<Platform::RoutineHandle> routines;

    Platform::Event<> startSucceeded;
    Platform::Event<> startFailed;
    Platform::Event<IState*, IState*> activeStateWillChange;
    Platform::Event<IState*, IState*> activeStateChanged;
    Platform::Event<> scenesWereUpdated;
    Platform::Event<> stateWasLoaded;
    Platform::Event<float> progressChangedTo;
    Platform::Event<> operationCompleted;
    // Substates and interrupted routines reach the machine through it; invalidated first in the destructor.
    Platform::WeakAnchor<StateService> anchor{this};
};

} // namespace Mirvalen::States
