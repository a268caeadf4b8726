/*
 * Forwards event commands to the state service, which is looked up on each call; if there is none,
 * the command logs an error naming the requested target and changes nothing.
 */
#include "presentation/states/state_commands.h"

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/state_service_interface.h"

namespace Mirvalen::States {

void StateCommands::SwitchState(StateParam& param)
{
    if (auto states = Core::GetService<IStateService>()) {
        states->SwitchState(param.state);
    } else {
        Log::ErrorFormat("There is no state service to switch the state to '{0}'.", param.state);
    }
}

void StateCommands::EnterSubstate(SubStateParam& param)
{
    if (auto states = Core::GetService<IStateService>()) {
        states->EnterSubstate(param.subState);
    } else {
        Log::ErrorFormat("There is no state service to enter the substate '{0}'.", param.subState);
    }
}

} // namespace Mirvalen::States
