// RuntimeState<Fields>: the members of a component that a copy does not take. Instantiate copies a component with its
// copy constructor, so content fields travel to the clone; what the component builds while it runs (subscriptions,
// bindings to a system, counters, handles to objects it found) lives in one struct wrapped in RuntimeState, which
// copies as a fresh `Fields{}`. A component then needs no hand-written copy constructor.
//
//   class Coin : public Platform::Component {
//   public:
//       int value = 1;                              // content: copied to clones
//   private:
//       struct Running { bool collected = false; Platform::ScopedSubscription loaded; };
//       Platform::RuntimeState<Running> run;        // a clone starts with run->collected == false, unsubscribed
//   };
//
// Fields is a struct with a default constructor; its members are reached with `->` or `*`. Assigning a
// RuntimeState keeps the target's own state (components are never assigned, but members of value types may be).
#pragma once

#include <type_traits>

namespace Platform {

template <typename Fields>
class RuntimeState {
    static_assert(std::is_class_v<Fields>, "RuntimeState holds a struct of runtime members");

public:
    // Default-constructibility is checked here rather than at class scope: a Fields struct nested in its component,
    // with default member initializers, only becomes default-constructible once the component is complete, and the
    // class is instantiated before that (where the member is declared).
    RuntimeState() { static_assert(std::is_default_constructible_v<Fields>, "Fields needs a default constructor"); }
    RuntimeState(const RuntimeState&) : RuntimeState() {}
    RuntimeState& operator=(const RuntimeState&) { return *this; }
    ~RuntimeState() = default;

    Fields* operator->() { return &fields; }
    const Fields* operator->() const { return &fields; }
    Fields& operator*() { return fields; }
    const Fields& operator*() const { return fields; }

    // Back to a fresh state, as a clone would start.
    void Reset() { fields = Fields{}; }

private:
    Fields fields{};
};

} // namespace Platform
