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
// - A subscriber that can die before the event holds a ScopedSubscription; one that can outlive the event too (the
//   event's owner is destroyed first) needs nothing more: the subscription notices and does nothing.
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

template <typename... Args>
class Event;

namespace Internal {
// Lets a ScopedSubscription reach its event only while the event exists. Made at the first scoped subscription; the
// event clears `event` (under `mutex`) when it is destroyed, and a subscription removes itself under the same mutex.
struct EventAnchor {
    std::mutex mutex;
    void* event = nullptr;
    bool (*remove)(void* event, std::uint64_t token) = nullptr;
};
} // namespace Internal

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
    ~Event()
    {
        if (!anchor) return;
        std::lock_guard lock(anchor->mutex);
        anchor->event = nullptr;
    }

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
    friend class ScopedSubscription;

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

    // The anchor scoped subscriptions hold weakly; made on first use.
    std::shared_ptr<Internal::EventAnchor> Anchor()
    {
        std::lock_guard lock(mutex);
        if (!anchor) {
            anchor = std::make_shared<Internal::EventAnchor>();
            anchor->event = this;
            anchor->remove = [](void* event, std::uint64_t token) {
                return static_cast<Event*>(event)->Remove(EventToken(token));
            };
        }
        return anchor;
    }

    mutable std::mutex mutex;
    std::shared_ptr<const List> handlers; // null until the first handler: an unused event allocates nothing
    std::shared_ptr<Internal::EventAnchor> anchor; // null until the first scoped subscription
};

// Owns one subscription and removes it when destroyed or reset; move-only. The event may go first (its owner
// destroyed, a scene unloaded): the subscription then does nothing. Made, moved and destroyed on any thread, like Add
// and Remove.
//
//   class Hud { Platform::ScopedSubscription changed; };
//   hud.changed = Platform::ScopedSubscription(wallet.Changed(), [this](int coins) { Show(coins); });
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args>
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : anchor(event.Anchor()), token(event.Add(std::move(handler)))
    {
    }
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : anchor(std::move(other.anchor)), token(std::exchange(other.token, {}))
    {
    }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            anchor = std::move(other.anchor);
            token = std::exchange(other.token, {});
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    // Removes the subscription now (when its event still exists); the holder is empty afterwards.
    void Reset()
    {
        const EventToken held = std::exchange(token, {});
        const auto target = std::exchange(anchor, {}).lock();
        if (!held || !target) return;
        std::lock_guard lock(target->mutex);
        if (target->event) target->remove(target->event, held.Id());
    }

    // Holds a subscription whose event still exists.
    explicit operator bool() const
    {
        const auto target = anchor.lock();
        if (!token || !target) return false;
        std::lock_guard lock(target->mutex);
        return target->event != nullptr;
    }

private:
    std::weak_ptr<Internal::EventAnchor> anchor;
    EventToken token;
};

} // namespace Platform
