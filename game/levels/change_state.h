// ChangeState: asks the state machine for a state switch, waiting for a running switch to end first; with
// `changeStateOnStart` it also switches to `stateIdentifier` every time "loading" becomes the active state.
//
//   // given: Platform::Ref<ChangeState> changer;
//   changer->SwitchState("onLevel");     // at once, or after the running switch's ActiveStateChanged
//   {"type": "Rovanta.ChangeState", "stateIdentifier": "onLevel", "changeStateOnStart": false}
//
// The pending and the on-start subscriptions to ActiveStateChanged end with the component; a copy starts without
// either.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Mirvalen::States {
class IStateService;
}

namespace Rovanta {

class ChangeState : public Platform::Component {
public:
    std::string stateIdentifier;
    bool changeStateOnStart = false;

    void SwitchState(const std::string& identifier);
    void SwitchState();

    // The running state machine, or null.
    static std::shared_ptr<Mirvalen::States::IStateService> States();

protected:
    void Start() override;

private:
    struct Running {
        Platform::ScopedSubscription pending;
        Platform::ScopedSubscription onStart;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
