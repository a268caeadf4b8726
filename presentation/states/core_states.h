// The state machine's own states, each with a fixed identifier: CoreInitState ("CoreInit") while starting up and
// after a shutdown, CoreIdleState ("CoreIdle") when no initial state is configured or after SwitchToIdleState, and
// CoreTransitionState ("CoreTransition"), the active state while a switch runs. ActivitySubstate is the overlay the
// activity service enters while a busy activity runs; it blocks back requests, and its static Enter and Exit reach the
// activity service (ActivitySubstate::Enter([] { /* entered */ }, [] { /* cancelled */ })).
//
//   // given: State& service; IState* top;
//   auto idle = std::make_shared<CoreIdleState>();   // idle->Identifier() == "CoreIdle"
//   service.ProcessBackRequest();                     // ignored while CoreInit or CoreTransition is active
//   if (dynamic_cast<ActivitySubstate*>(top)) { /* a busy activity runs */ }
#pragma once

#include <concepts>
#include <functional>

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
    using Callback = std::function<void()>;

    // Enter or exit the activity through the activity service (Core::GetService<IActivityService>()); without one
    // nothing happens and no callback is called. successCallback runs when the service reports success,
    // cancelCallback when it reports failure (each only when given).
    template <std::same_as<bool> Flag>
    static void Enter(Flag withTransition, Callback successCallback = {}, Callback cancelCallback = {})
    {
        Forward(true, withTransition, std::move(successCallback), std::move(cancelCallback));
    }
    static void Enter(Callback successCallback = {}, Callback cancelCallback = {})
    {
        Forward(true, true, std::move(successCallback), std::move(cancelCallback));
    }
    template <std::same_as<bool> Flag>
    static void Exit(Flag withTransition, Callback successCallback = {}, Callback cancelCallback = {})
    {
        Forward(false, withTransition, std::move(successCallback), std::move(cancelCallback));
    }
    static void Exit(Callback successCallback = {}, Callback cancelCallback = {})
    {
        Forward(false, true, std::move(successCallback), std::move(cancelCallback));
    }

    void BecameActive(States::IState* previousActiveState) override;
    void ProcessBackRequest() override;

private:
    static void Forward(bool enter, bool withTransition, Callback successCallback, Callback cancelCallback);
};

} // namespace Mirvalen
