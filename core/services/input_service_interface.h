// IInputService: the framework's input service (Core::Input()). Its start creates the "Event System" object (kept
// across scene loads) with the engine's event system and standalone input module, and routes the back key from that
// module to Core::RequestBack().
//
//   if (auto input = Core::Input()) {
//       Platform::EventSystem* events = input->EventSystem();  // null when the configuration turned it off
//       Use(events);
//   }
//
// Main thread only.
#pragma once

#include "core/services/core_service.h"
#include "platform/input/event_system.h"

namespace Mirvalen::Input {

class IInputService : public virtual ICoreService {
public:
    // The event-system component, valid for the current call; null when none exists.
    virtual Platform::EventSystem* EventSystem() const = 0;
};

// The older name of the interface, kept so that old declarations still find the input service.
class IInputModule : public virtual IInputService {};

} // namespace Mirvalen::Input
