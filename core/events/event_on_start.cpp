/*
 * Binds the event's actions, then runs them, as the object starts.
 */
#include "core/events/event_on_start.h"

namespace Mirvalen::Events {

void EventOnStart::Start()
{
    onStart.Initialize();
    onStart.Execute();
}

} // namespace Mirvalen::Events
