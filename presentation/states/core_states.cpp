#include "presentation/states/core_states.h"

#include "core/logging/log.h"

namespace Mirvalen {

void ActivitySubstate::BecameActive(States::IState* previousActiveState)
{
    Log::InfoFormat("ActivitySubstate became active over '{0}'",
                    previousActiveState ? previousActiveState->Identifier() : std::string());
}

void ActivitySubstate::ProcessBackRequest() { Log::Info("ActivitySubstate blocking back requests during activity"); }

} // namespace Mirvalen
