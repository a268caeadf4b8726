#include "presentation/states/sub_state.h"

#include "core/logging/log.h"
#include "presentation/states/state_service.h"

namespace Mirvalen::States {

void SubState::Leave()
{
    willLeave.Invoke(this);
    const auto link = stateService.lock();
    if (!link || !link->service) {
        Log::Error("This substate was not initialised yet, but Leave was called!");
        return;
    }
    link->service->FinalizeSubstate(*this);
}

void SubState::Abort()
{
    willAbort.Invoke(this);
    Aborted();
}

} // namespace Mirvalen::States
