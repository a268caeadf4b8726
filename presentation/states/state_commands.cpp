#include "presentation/states/state_commands.h"

#include <memory>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/state_service_interface.h"

namespace Mirvalen::States {
namespace {

std::shared_ptr<IStateService> Service(const std::string& request)
{
    auto states = Core::GetService<IStateService>();
    if (!states) Log::ErrorFormat("There is no state service to {0}.", request);
    return states;
}

} // namespace

void StateCommands::SwitchState(StateParam& param)
{
    if (auto states = Service("switch the state to '" + param.state + "'")) states->SwitchState(param.state);
}

void StateCommands::EnterSubstate(SubStateParam& param)
{
    if (auto states = Service("enter the substate '" + param.subState + "'")) states->EnterSubstate(param.subState);
}

} // namespace Mirvalen::States
