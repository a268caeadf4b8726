/*
 * Logs the activity overlay's activation and blocked back requests, and routes its static Enter
 * and Exit calls through Forward, which turns the service's single bool result into one of two
 * callbacks.
 */
#include "presentation/states/core_states.h"

#include "core/logging/log.h"
#include "core/services/activity_service_interface.h"
#include "core/services/core.h"

namespace Mirvalen {

void ActivitySubstate::BecameActive(States::IState* previousActiveState)
{
    Log::InfoFormat("ActivitySubstate became active over '{0}'",
                    previousActiveState ? previousActiveState->Identifier() : std::string());
}

void ActivitySubstate::Forward(bool enter, bool withTransition, Callback successCallback, Callback cancelCallback)
{
    const auto activity = Core::GetService<IActivityService>();
    if (!activity) return;
    // The callbacks are moved into the closure because the service may report after Forward has
    // returned. Either may be empty, and calling an empty std::function would throw.
    auto done = [success = std::move(successCallback), cancel = std::move(cancelCallback)](bool result) {
        if (result && success) success();
        if (!result && cancel) cancel();
    };
    if (enter) {
        activity->Enter(withTransition, std::move(done));
    } else {
        activity->Exit(withTransition, std::move(done));
    }
}

void ActivitySubstate::ProcessBackRequest() { Log::Info("ActivitySubstate blocking back requests during activity"); }

} // namespace Mirvalen
