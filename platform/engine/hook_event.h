// HookEvent<Args...>: an Event whose handlers run under the frame loop's guard, so that an exception thrown by one
// handler is logged as an error and the others still run. The engine's frame-phase hooks and notifications use it.
//
//   // given: void DrainQueue();
//   auto token = engine.BeforeUpdate().Add([] { DrainQueue(); });
//   Platform::ScopedSubscription sub = engine.FrameEnded().Subscribe([] { ... });
//   engine.BeforeUpdate().Remove(token);
//
// Subscription rules are Event's (snapshot raising, thread-safe add and remove). The owner raises on the main thread.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/event.h"

namespace Platform {

namespace Internal {
// Runs `call`, logging an escaping exception as an error that names `what`.
void RunGuarded(const std::string& what, const std::function<void()>& call);
} // namespace Internal

template <typename... Args>
class HookEvent {
public:
    using Handler = std::function<void(Args...)>;

    explicit HookEvent(std::string name) : name(std::move(name)) {}

    EventToken Add(Handler handler) { return event.Add(Wrap(std::move(handler))); }
    bool Remove(EventToken token) { return event.Remove(token); }
    ScopedSubscription Subscribe(Handler handler) { return ScopedSubscription(event, Wrap(std::move(handler))); }
    void Clear() { event.Clear(); }
    std::size_t Count() const { return event.Count(); }

    void Invoke(Args... args) const { event.Invoke(args...); }

private:
    Handler Wrap(Handler handler) const
    {
        if (!handler) return {};
        return [what = "a handler of " + name, h = std::move(handler)](Args... args) {
            Internal::RunGuarded(what, [&] { h(args...); });
        };
    }

    std::string name;
    Event<Args...> event;
};

} // namespace Platform
