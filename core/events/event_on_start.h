// EventOnStart: fires its content-bound event once, when its object starts — the way content wires a scene or a
// template to framework commands (switch a state, log a line) without code of its own.
//
//   auto& starter = gameObject.AddComponent<EventOnStart>();
//   EventAction ready;  // what content writes as {"onStart": {"actions": [{"classType": ..., ...}]}}
//   ready.classType = "Mirvalen.FilteredLogger.LogEvents";
//   ready.classMethod = "Info";
//   ready.parameterType = ParameterType::String;
//   ready.parameters.stringParameter = "ready";
//   starter.onStart.actions.push_back(ready);  // at the object's Start: LogEvents::Info("ready")
//
// The actions are bound at Start, after every component of the scene has woken; what a command raises is logged by
// the frame loop and stops the actions after it. A copy starts unbound and binds at its own Start.
#pragma once

#include "core/events/event.h"
#include "platform/engine/component.h"

namespace Mirvalen::Events {

class EventOnStart : public Platform::Component {
public:
    Event onStart;

protected:
    void Start() override;
};

} // namespace Mirvalen::Events
