// State: the base of every state of the state machine. A plain state is one screen of the application with its
// scenes; the machine creates it by its configured type name, drives it through the hook sequences below and keeps
// it while it is reused. Subclasses override the virtual hooks (each default writes one info line).
//
//   // given: void ShowMenu();
//   class MenuState : public Mirvalen::States::State {
//       void OnEntered(IState* previous) override { State::OnEntered(previous); ShowMenu(); }
//   };
//
// The machine runs each sequence as: created OnCreated → Created; destroyed OnDestroyed → Destroyed; loaded
// OnLoaded → Loaded; unloaded OnUnloaded → Unloaded; entered OnEntered → OnEnter → Entered; exited OnExited → OnExit
// → Exited; activated OnActivated → BecameActive → Activated; deactivated OnDeactivated → BecameInactive →
// Deactivated. Entered and Activated carry the previous state, Exited and Deactivated the next (or current) one.
// Everything runs on the main thread, inside the machine's routines; handlers may subscribe and unsubscribe freely.
#pragma once

#include <string>
#include <string_view>

#include "core/services/state_service_interface.h"
#include "platform/engine/routine.h"
#include "platform/event.h"

namespace Mirvalen::States {

class StateService;

class State : public virtual IState {
public:
    ~State() override = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const std::string& Identifier() const override { return identifier; }
    void SetIdentifier(std::string value) { identifier = std::move(value); }
    void SetKey(std::string value) { SetIdentifier(std::move(value)); }
    bool HasResourcesLoaded() const { return hasResourcesLoaded; }

    Platform::Event<>& Created() { return created; }
    Platform::Event<>& Destroyed() { return destroyed; }
    Platform::Event<>& Loaded() { return loaded; }
    Platform::Event<>& Unloaded() { return unloaded; }
    Platform::Event<IState*>& Entered() { return entered; }
    Platform::Event<IState*>& Exited() override { return exited; }
    Platform::Event<IState*>& Activated() { return activated; }
    Platform::Event<IState*>& Deactivated() { return deactivated; }

    virtual void OnCreated();
    virtual void OnDestroyed();
    // Loads what the state needs besides its scenes; awaited by the machine (ends at once by default).
    virtual Platform::Routine ProcessLoad();
    // Marks the resources loaded.
    virtual void OnLoaded();
    virtual Platform::Routine ProcessUnload(IState* loadedState);
    // Clears the resources-loaded mark.
    virtual void OnUnloaded();
    virtual void OnEnter(IState* previousState);
    virtual void OnEntered(IState* previousState);
    virtual void OnExit(IState* nextState);
    virtual void OnExited(IState* nextState);
    virtual void BecameActive(IState* previousActiveState);
    virtual void OnActivated(IState* previousActiveState);
    virtual void BecameInactive(IState* currentActiveState);
    virtual void OnDeactivated(IState* currentActiveState);
    // By default hides the focused window of the window service.
    virtual void ProcessBackRequest();

protected:
    State() = default;
    explicit State(std::string identifier) : identifier(std::move(identifier)) {}

private:
    friend class StateService;

    // The fixed sequences; not virtual, so a subclass cannot change their order.
    void NotifyCreated();
    void NotifyDestroyed();
    void NotifyLoaded();
    void NotifyUnloaded();
    void NotifyEntered(IState* previous);
    void NotifyExited(IState* next);
    void NotifyActivated(IState* previous);
    void NotifyDeactivated(IState* current);

    Platform::Event<> created;
    Platform::Event<> destroyed;
    Platform::Event<> loaded;
    Platform::Event<> unloaded;
    Platform::Event<IState*> entered;
    Platform::Event<IState*> exited;
    Platform::Event<IState*> activated;
    Platform::Event<IState*> deactivated;
    std::string identifier;
    bool hasResourcesLoaded = false;
};

} // namespace Mirvalen::States
