// Event and ValueEvent<T>: a list of actions set in content that the owning component fires. When it fires, each
// action calls its bound command, in list order, once per Execute. An error raised by a command passes out of
// Execute and the actions after it are not called (the frame loop logs what escapes a component's callback).
//
//   class StartEvents : public Platform::Component {   // a component that owns an event
//   public:
//       Events::Event onStart;                          // registered field: content fills its actions
//       void Start() override { onStart.Initialize(); onStart.Execute(); }
//   };
//
// ValueEvent<T> passes a T: its EventDefined actions get the value (Event<T> of the design; C++ has no class and
// template of one name). The owner calls Initialize once before the first Execute, and again after the actions
// changed. Main thread only.
#pragma once

#include <vector>

#include "core/events/event_action.h"

namespace Mirvalen::Events {

template <typename A>
class EventBase {
public:
    std::vector<A> actions;

    virtual ~EventBase() = default;
    virtual void Initialize()
    {
        for (A& action : actions) action.Initialize();
    }
};

class Event : public EventBase<EventAction> {
public:
    void Execute() const
    {
        for (const EventAction& action : actions) action.Execute();
    }
};

template <typename T>
class ValueEvent : public Event {
public:
    void Initialize() override
    {
        // All made first: a binding does not travel when the list grows and moves its actions.
        run->genericActions = std::vector<ValueEventAction<T>>(actions.begin(), actions.end());
        for (ValueEventAction<T>& action : run->genericActions) action.Initialize();
    }
    void Execute(const T& parameter)
    {
        for (ValueEventAction<T>& action : run->genericActions) action.Execute(parameter);
    }

private:
    struct Running {
        std::vector<ValueEventAction<T>> genericActions;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::Events
