// EventParameterComponent: a scene component that carries the argument of an event command, so content can hand a
// command a record (a state to switch to, a property and its value) instead of a single stored value. Each command
// that takes one names its own kind (StateParam, SubStateParam, ...); an action binds such a command only when its
// parametersComponent is of exactly that kind.
//
//   struct LanguageParam : EventParameterComponent { std::string language; };
//   {"type": "Mirvalen.Localization.LanguageParam", "language": "French"}
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace Mirvalen::Events {

class EventParameterComponent : public Platform::Component {
public:
    // The object whose event uses this argument; kept for the editor tooling, not read at run time.
    Platform::Ref<Platform::GameObject> eventHost;
};

} // namespace Mirvalen::Events
