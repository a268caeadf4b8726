/*
 * Ends a substate in one of two ways: Leave hands it to its machine, while Abort only notifies.
 */
#include "presentation/states/sub_state.h"

#include "core/logging/log.h"
#include "presentation/states/state_service.h"

namespace Mirvalen::States {

void SubState::Leave()
{
    willLeave.Invoke(this);
    // Looked up after the handlers have run, so a machine destroyed by one is seen as gone.
    StateService* service = stateService.Get();
    if (!service) {
        Log::Error("This substate was not initialised yet, but Leave was called!");
        return;
    }
    service->FinalizeSubstate(*this);
}

void SubState::Abort()
{
    willAbort.Invoke(this);
    Aborted();
}

} // namespace Mirvalen::States
