// Event<Args...>: a multicast callback list, the notification primitive of every layer.
//
//   Platform::Event<int> changed;
//   auto token = changed.Add([](int value) { Use(value); });
//   changed.Invoke(3);      // calls every handler once, in the order they were added
//   changed.Remove(token);  // removes exactly that subscription
//
// Rules:
// - Adding the same function twice subscribes it twice; each Add returns its own token.
// - Invoke calls a snapshot of the handlers taken when it starts: handlers added during a raise are called from the
//   next raise on; handlers removed during a raise (also by themselves or by another handler) are not called after
//   their removal.
// - Add, Remove and Clear are safe from any thread: they copy the list and publish the copy, so a raise never holds a
//   lock while handlers run. (A short lock guards only the publication; the standard atomic shared_ptr of our
//   toolchain is invisible to ThreadSanitizer.) Invoke may run on any thread too, but the system raises its events on
//   the main thread unless a type documents otherwise.
// - An exception thrown by a handler leaves Invoke at once; the frame loop catches it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

// Names one subscription. Tokens are unique across all events of the process; the empty token names nothing.
class EventToken {
public:
    EventToken() = default;
    explicit EventToken(std::uint64_t id) : id(id) {}

    explicit operator bool() const { return id != 0; }
    std::uint64_t Id() const { return id; }
    friend bool operator==(EventToken, EventToken) = default;

    static EventToken Next()
    {
        static std::atomic<std::uint64_t> counter{0};
        return EventToken(counter.fetch_add(1, std::memory_order_relaxed) + 1);
    }

private:
    std::uint64_t id = 0;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes `handler`; an empty function subscribes nothing and gives the empty token.
    EventToken Add(Handler handler)
    {
        if (!handler) return {};
        auto entry = std::make_shared<Entry>(EventToken::Next(), std::move(handler));
        Update([&](List& list) { list.push_back(entry); });
        return entry->token;
    }

    // Removes the subscription named by `token`; answers whether it was there.
    bool Remove(EventToken token)
    {
        if (!token) return false;
        std::shared_ptr<Entry> removed;
        Update([&](List& list) {
            auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->token == token; });
            if (it == list.end()) return;
            removed = *it;
            list.erase(it);
        });
        if (!removed) return false;
        removed->alive.store(false, std::memory_order_release);
        return true;
    }

    void Clear()
    {
        std::shared_ptr<const List> old;
        {
            std::lock_guard lock(mutex);
            old = std::exchange(handlers, nullptr);
        }
        if (!old) return;
        for (const auto& entry : *old) entry->alive.store(false, std::memory_order_release);
    }

    // Calls every subscribed handler with `args`.
    void Invoke(Args... args) const
    {
        const auto snapshot = Snapshot();
        if (!snapshot) return;
        for (const auto& entry : *snapshot) {
            if (entry->alive.load(std::memory_order_acquire)) entry->handler(args...);
        }
    }

    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    std::size_t Count() const
    {
        const auto snapshot = Snapshot();
        return snapshot ? snapshot->size() : 0;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        Entry(EventToken t, Handler h) : token(t), handler(std::move(h)) {}
        EventToken token;
        Handler handler;
        std::atomic<bool> alive{true};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const List> Snapshot() const
    {
        std::lock_guard lock(mutex);
        return handlers;
    }

    template <typename Change>
    void Update(Change&& change)
    {
        std::lock_guard lock(mutex);
        auto next = handlers ? std::make_shared<List>(*handlers) : std::make_shared<List>();
        change(*next);
        handlers = std::move(next);
    }

    mutable std::mutex mutex;
    std::shared_ptr<const List> handlers; // null until the first handler: an unused event allocates nothing
};

// Owns one subscription and removes it when destroyed; move-only. It refers to the event itself, so the event must
// outlive it: hold it in the subscriber only for events of objects that live longer (or use a token and a Ref).
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args>
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : remover([&event, token = event.Add(std::move(handler))] { event.Remove(token); })
    {
    }
    ScopedSubscription(ScopedSubscription&& other) noexcept : remover(std::exchange(other.remover, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            remover = std::exchange(other.remover, {});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    void Reset()
    {
        if (auto r = std::exchange(remover, {})) r();
    }

private:
    std::function<void()> remover;
};

} // namespace Platform
