// EventSystem and StandaloneInputModule: the engine's interface-input object. The InputSystem itself routes pointers
// to interface elements; the event system marks the scene object that owns interface input, and its standalone input
// module turns the cancel key (the phone's back key) into its Cancelled event.
//
//   // given: void GoBack();
//   auto& object = Platform::GameObject::Create("Event System");
//   object.AddComponent<Platform::EventSystem>();
//   object.AddComponent<Platform::StandaloneInputModule>().Cancelled.Add([] { GoBack(); });
//
// Cancelled fires on the main thread in the module's Update, at most once per frame, in the frame in which the
// cancel key went down (input is read at the frame's start, input_system.h); handlers may add and remove handlers.
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/event.h"
#include "platform/input/key_code.h"

namespace Platform {

class EventSystem : public Component {};

class StandaloneInputModule : public Component {
public:
    KeyCode cancelKey = KeyCode::Escape;
    Event<> Cancelled;

    StandaloneInputModule() = default;
    StandaloneInputModule(const StandaloneInputModule&) = delete;

protected:
    void Update() override;
};

} // namespace Platform
