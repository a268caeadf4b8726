// Runs the handlers of a web event where the request asks: at once on the current thread, or queued to the main
// thread through ThreadUtility::ExecuteOnMainThread.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/event.h"

namespace Mirvalen::Web::Internal {

void RunHandlers(bool onMainThread, std::function<void()> call);

// Raises `event` with `args` (copied when queued) unless nobody listens. `owner` owns the event and is kept alive
// until the handlers have run.
template <typename Owner, typename... Args>
void RaiseEvent(bool onMainThread, std::shared_ptr<Owner> owner, Platform::Event<Args...>& event,
                std::type_identity_t<Args>... args)
{
    if (event.Empty()) return;
    RunHandlers(onMainThread, [owner = std::move(owner), &event, args...] { event.Invoke(args...); });
}

} // namespace Mirvalen::Web::Internal
