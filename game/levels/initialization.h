// Initialization: the game's start-up component. It survives scene loads, starts the game SDK and, 2 s of real
// time after its start, asks its ChangeState for "onLevel" — once, whether or not remote configuration has answered.
//
//   {"type": "Rovanta.Initialization", "changeStateOnStart": "Boot/StateChanger"}
//
// When the state machine is not running yet at that moment, the one request is made when the framework's start-up
// succeeds, so a slow start-up cannot leave the game on its first screen.
#pragma once

#include "game/levels/change_state.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class Initialization : public Platform::Component {
public:
    static constexpr const char* TargetState = "onLevel";

    Platform::Ref<ChangeState> changeStateOnStart;
    bool firstInitialization = true;

    // Logs "STATE SWITCH"; the first call asks for "onLevel".
    void RequestState();
    void AfterStartDelay();

protected:
    void Awake() override;
    void Start() override;

private:
    struct Running {
        // Waits for the framework's start-up when the state machine was not running yet.
        Platform::ScopedSubscription started;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
