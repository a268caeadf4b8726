// The state machine's own states, each with a fixed identifier: CoreInitState ("CoreInit") while starting up and
// after a shutdown, CoreIdleState ("CoreIdle") when no initial state is configured or after SwitchToIdleState, and
// CoreTransitionState ("CoreTransition"), the active state while a switch runs. ActivitySubstate is the overlay the
// activity service enters while a busy activity runs; it blocks back requests.
//
//   // given: State& service; IState* top;
//   auto idle = std::make_shared<CoreIdleState>();   // idle->Identifier() == "CoreIdle"
//   service.ProcessBackRequest();                     // ignored while CoreInit or CoreTransition is active
//   if (dynamic_cast<ActivitySubstate*>(top)) { /* a busy activity runs */ }
#pragma once

#include "presentation/states/state.h"
#include "presentation/states/sub_state.h"

namespace Mirvalen::States {

class CoreInitState : public State {
public:
    static constexpr const char* Key = "CoreInit";
    CoreInitState() : State(Key) {}
    void ProcessBackRequest() override {}
};

class CoreIdleState : public State {
public:
    static constexpr const char* Key = "CoreIdle";
    CoreIdleState() : State(Key) {}
};

class CoreTransitionState : public State {
public:
    static constexpr const char* Key = "CoreTransition";
    CoreTransitionState() : State(Key) {}
    void ProcessBackRequest() override {}
};

} // namespace Mirvalen::States

namespace Mirvalen {

class ActivitySubstate : public States::SubState {
public:
    void BecameActive(States::IState* previousActiveState) override;
    void ProcessBackRequest() override;
};

} // namespace Mirvalen
