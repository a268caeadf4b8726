// InputService: the framework's input service. Its start reads "inputConfig" and, unless createEventSystem is
// false, creates the "Event System" object, kept across scene loads, with Platform::EventSystem and
// Platform::StandaloneInputModule; the module's back key (Escape, the phone's back key) goes to Core::RequestBack().
// Its stop destroys the object.
//
//   // given: Mirvalen::Input::InputService& service;
//   service.Initialize();                       // needs a running engine
//   Platform::EventSystem* events = service.EventSystem();
//   service.SetEventSystem(nullptr);            // forget the component (the object stays until the stop)
//
// Main thread only.
#pragma once

#include "core/services/core_service.h"
#include "core/services/input_service_interface.h"
#include "platform/engine/ref.h"
#include "platform/event.h"

namespace Mirvalen::Input {

class InputService : public CoreService, public virtual IInputModule {
public:
    static constexpr const char* EventSystemObjectName = "Event System";

    Platform::EventSystem* EventSystem() const override { return eventSystem.Get(); }
    void SetEventSystem(Platform::EventSystem* value) { eventSystem = Platform::Ref<Platform::EventSystem>(value); }

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    Platform::Ref<Platform::EventSystem> eventSystem;
    Platform::Ref<Platform::GameObject> eventSystemObject;
    Platform::ScopedSubscription back;
};

// Older class name of the default input service, kept so that old configurations still start it.
class DefaultInputModule : public InputService {};

} // namespace Mirvalen::Input
