// SubState: a state that stacks above the current plain state as an overlay (a pause menu, a busy overlay). The
// machine enters it with EnterSubstate; it leaves with Leave(), which hands it back to the machine to pop it and
// reactivate the state beneath. A switch of the plain state aborts every substate on the stack instead.
//
//   // given: StateService& states; void ResumeGame();
//   class PauseSubstate : public Mirvalen::States::SubState {
//       void Aborted() override { ResumeGame(); }
//   };
//   states.EnterSubstate("pause", [](ISubState* left) { /* called once, when it is left */ });
//
// WillLeave is raised by Leave() before the machine pops the substate; WillAbort by Abort() and by the machine when
// it aborts the substate at a switch, before Aborted(). Both on the main thread with the substate itself.
#pragma once

#include <list>

#include "platform/event.h"
#include "platform/weak_anchor.h"
#include "presentation/states/state.h"

namespace Mirvalen::States {

class SubState : public State, public ISubState {
public:
    const std::string& Identifier() const override { return State::Identifier(); }

    Platform::Event<ISubState*>& WillLeave() { return willLeave; }
    Platform::Event<ISubState*>& WillAbort() { return willAbort; }

    // Raises WillLeave, then asks the machine that entered this substate to pop it.
    virtual void Leave();
    // Raises WillAbort, then calls Aborted(); the stack is left alone.
    void Abort();
    virtual void Aborted() {}
    virtual void WillTerminate(IState* /*expropriation*/) {}

protected:
    SubState() = default;

private:
    friend class StateService;

    Platform::Event<ISubState*> willLeave;
    Platform::Event<ISubState*> willAbort;
    // The machine that entered this substate; empty before the first entry and once that machine is gone.
    Platform::Weak<StateService> stateService;
    // One-shot WillLeave subscriptions of EnterSubstate callbacks still waiting for their leave. A list: each handler
    // erases its own entry through an iterator that must stay valid while others come and go.
    std::list<Platform::ScopedSubscription> leaveCallbacks;
};

} // namespace Mirvalen::States
