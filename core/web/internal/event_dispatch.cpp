/*
 * Calls the given function at once on the calling thread.
 */
#include "core/web/internal/event_dispatch.h"

namespace Mirvalen::Web::Internal {

void RunHandlers(bool onMainThread, std::function<void()> call)
{
    (void)onMainThread;
    call();
}

} // namespace Mirvalen::Web::Internal
