#include "core/web/internal/event_dispatch.h"

#include "core/utility/thread_utility.h"

namespace Mirvalen::Web::Internal {

void RunHandlers(bool onMainThread, std::function<void()> call)
{
    if (onMainThread) {
        Utility::ThreadUtility::ExecuteOnMainThread(std::move(call));
    } else {
        call();
    }
}

} // namespace Mirvalen::Web::Internal
