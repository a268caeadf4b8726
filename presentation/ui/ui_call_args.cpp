/*
 * Keeps a call's success and fail callbacks and empties a list before running it, so that
 * re-entrant completion cannot repeat a callback.
 */
#include "presentation/ui/ui_call_args.h"

#include <memory>
#include <utility>

namespace Mirvalen::UI::Internal {

std::function<void()> Once(std::function<void()> action)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    return [shared] {
        // Copies share one slot, emptied before the call, so an action that calls its own wrapper
        // finds nothing.
        if (std::function<void()> taken = std::exchange(*shared, {})) taken();
    };
}

void UICallArgs::AddSuccessCallback(Action action)
{
    if (action) successCallback.push_back(std::move(action));
}

void UICallArgs::AddFailCallback(Action action)
{
    if (action) failCallback.push_back(std::move(action));
}

void UICallArgs::Terminate()
{
    // The private flag is the guard, not IsTerminated: after the public one was set directly, the
    // fail callbacks can still run here.
    if (wasTerminated) return;
    wasTerminated = true;
    IsTerminated = true;
    Run(failCallback);
}

void UICallArgs::OnSuccessCallback() { Run(successCallback); }

void UICallArgs::OnFailCallback() { Run(failCallback); }

void UICallArgs::Run(std::vector<Action>& list)
{
    // Taken out first: a callback that completes these arguments again finds nothing left to call.
    std::vector<Action> taken = std::exchange(list, {});
    for (Action& action : taken) action();
}

} // namespace Mirvalen::UI::Internal
