// StateCommands: the state machine's commands for content-bound events, with their parameter components — StateParam
// names the state to switch to, SubStateParam the substate to enter.
//
//   {"type": "Mirvalen.States.StateParam", "state": "onLevel"}
//   // given: StateParam param;
//   StateCommands::SwitchState(param);   // what the action calls: the running state service switches, no callback
//
// Without a started state service the request is logged as an error and dropped. Main thread only.
#pragma once

#include <string>

#include "core/events/event_parameter_component.h"

namespace Mirvalen::States {

class StateParam : public Events::EventParameterComponent {
public:
    std::string state;
};

class SubStateParam : public Events::EventParameterComponent {
public:
    std::string subState;
};

class StateCommands {
public:
    static void SwitchState(StateParam& param);
    static void EnterSubstate(SubStateParam& param);
};

} // namespace Mirvalen::States
