// IStateService: the state machine as every other module sees it — one plain state with substates stacked above it,
// switches that load the states' scenes, back requests, progress and the switch events. Core starts it after every
// service (StartUp) and shuts it down before they stop. Callers outside the state machine's module use only this.
//
//   // given: void Track(IState* state); struct PauseSubstate : ISubState {};
//   auto states = Core::States();
//   states->SwitchState("garage", [](IState* garage) { /* switched */ });
//   states->ActiveStateChanged().Add([](IState* previous, IState* current) { Track(current); });
//   auto pause = states->EnterSubstate<PauseSubstate>();          // the substate configured for that class
//
// Main thread only. Requests refused because a switch runs (or for a bad key) are logged and dropped, never queued.
// Events are raised on the main thread inside the machine's routines, in the order StateService documents; handlers
// may add and remove handlers while one is raised. Callbacks are called once, when the operation has finished.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/reflection/type_registry.h"
#include "core/services/core_service.h"
#include "platform/event.h"

namespace Mirvalen::States {

// What the state machine and its callers know of a state.
class IState {
public:
    virtual ~IState() = default;
    virtual const std::string& Identifier() const = 0;
    const std::string& Key() const { return Identifier(); }
    // Raised when the state has been exited, with the next (or current) state.
    virtual Platform::Event<IState*>& Exited() = 0;
};

// A state that stacks above the current plain state.
class ISubState : public virtual IState {};

enum class LoadingWindowBehaviour { Default = 0, ForceShow = 1, ForceDontShow = 2 };
// The state machine's moments that others (the window service's window search) can follow.
enum class StateEvent { StateChange = 0, SceneLoad = 1, StateLoad = 2 };

// Raised with the previous and the current active state.
using StateSwitchAction = std::function<void(IState* previousActiveState, IState* currentActiveState)>;

class IStateService : public virtual ICoreService {
public:
    using StateCallback = std::function<void(IState*)>;
    using SubstateCallback = std::function<void(ISubState*)>;

    // A state class as the machine looks it up: its registered type (null when unregistered), its name for log
    // lines, and whether a given state is one.
    struct StateType {
        const Reflection::TypeInfo* type = nullptr;
        std::string name;
        std::function<bool(IState*)> fits;
    };
    template <typename T>
    static StateType StateTypeOf()
    {
        const Reflection::TypeInfo* type = Reflection::TypeRegistry::Current().TypeOf<T>();
        return {type, type ? type->FullName() : std::string(typeid(T).name()),
                [](IState* state) { return dynamic_cast<T*>(state) != nullptr; }};
    }

    // ---- reading ----
    // The state that receives back requests: the top of the stack, or the transition state during a switch.
    virtual IState* Active() const = 0;
    // The last plain (non-substate) state made active.
    virtual IState* CurrentState() const = 0;
    // Bottom first: the plain state, then the substates above it.
    virtual std::vector<IState*> StateStack() const = 0;
    virtual bool IsStarted() const = 0;
    virtual bool IsShuttingDown() const = 0;
    virtual bool IsSwitchingState() const = 0;
    // The root progress of the running operation, 0 when none runs.
    virtual float Progress() const = 0;

    // ---- events ----
    virtual Platform::Event<>& StartSucceeded() = 0;
    virtual Platform::Event<>& StartFailed() = 0;
    virtual Platform::Event<IState*, IState*>& ActiveStateWillChange() = 0;
    virtual Platform::Event<IState*, IState*>& ActiveStateChanged() = 0;
    virtual Platform::Event<>& ScenesWereUpdated() = 0;
    virtual Platform::Event<>& StateWasLoaded() = 0;
    virtual Platform::Event<float>& ProgressChangedTo() = 0;
    virtual Platform::Event<>& OperationCompleted() = 0;

    // ---- start and stop ----
    // Main thread, once per successful framework start, before InitializationSucceeded: makes the framework scene
    // active and enters the configured initial state.
    virtual void StartUp() = 0;
    void Run() { StartUp(); }
    // Calls `callback` (required) once, when the states are down (possibly in a later frame).
    virtual void ShutDown(std::function<void()> callback) = 0;
    void Shutdown(std::function<void()> callback) { ShutDown(std::move(callback)); }
    virtual void ProcessBackRequest() = 0;

    // ---- switching ----
    // A configured substate of that key is entered as a substate (the callback is called when it is left);
    // anything else is switched to as a plain state.
    virtual void EnterState(const std::string& identifier, StateCallback callback = {},
                            LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default) = 0;
    // A substate class is entered as a substate, any other state class switched to.
    template <typename T>
    std::shared_ptr<T> EnterState(std::function<void(T*)> callback = {},
                                  LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default)
    {
        if constexpr (std::is_base_of_v<ISubState, T>) {
            return EnterSubstate<T>(std::move(callback));
        } else {
            return SwitchState<T>(std::move(callback), behaviour);
        }
    }
    // The callback gets the new state when the switch has finished.
    virtual void SwitchState(const std::string& identifier, StateCallback callback = {},
                             LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default) = 0;
    // The state configured for class T; null (nothing switched) when none is or a switch runs.
    template <typename T>
    std::shared_ptr<T> SwitchState(std::function<void(T*)> callback = {},
                                   LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default)
    {
        return std::dynamic_pointer_cast<T>(SwitchStateOfType(StateTypeOf<T>(), Adapted<IState>(std::move(callback)),
                                                              behaviour));
    }
    // Switches from the active plain state to itself, releasing its scenes.
    virtual void ReloadCurrentState(LoadingWindowBehaviour behaviour = LoadingWindowBehaviour::Default,
                                    std::function<void()> callback = {}) = 0;

    // ---- substates; the callback is called once, when that substate is left (not when a switch aborts it) ----
    virtual void EnterSubstate(const std::string& key, SubstateCallback callback = {}) = 0;
    template <typename T>
    std::shared_ptr<T> EnterSubstate(std::function<void(T*)> callback = {})
    {
        return std::dynamic_pointer_cast<T>(EnterSubstateOfType(StateTypeOf<T>(), Adapted<ISubState>(std::move(callback))));
    }
    virtual void UnloadSubstate(const std::string& key) = 0;
    virtual void UnloadSubstate(ISubState* substate) = 0;

    // ---- leaving ----
    virtual void ExitCurrentState() = 0;
    virtual void ExitState(const std::string& identifier) = 0;
    virtual void ExitState(IState* state) = 0;
    template <typename T>
    void ExitState()
    {
        ExitStateOfType(StateTypeOf<T>());
    }

protected:
    // The type-erased forms behind the class-named requests.
    virtual std::shared_ptr<IState> SwitchStateOfType(const StateType& type, StateCallback callback,
                                                      LoadingWindowBehaviour behaviour) = 0;
    virtual std::shared_ptr<ISubState> EnterSubstateOfType(const StateType& type, SubstateCallback callback) = 0;
    virtual void ExitStateOfType(const StateType& type) = 0;

private:
    template <typename Base, typename T>
    static std::function<void(Base*)> Adapted(std::function<void(T*)> callback)
    {
        if (!callback) return {};
        return [callback = std::move(callback)](Base* state) { callback(dynamic_cast<T*>(state)); };
    }
};

} // namespace Mirvalen::States
