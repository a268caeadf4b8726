// ChangeInputCommand: the steering-type button. Each press shows the next steering type's objects (which makes its
// surface the current one) and hides the others, and remembers the choice in the stored setting "SteeringType".
//
//   // given: Platform::GameObject* wheelObject; Platform::GameObject* sliderObject;
//   auto& button = object.AddComponent<Rovanta::ChangeInputCommand>();   // object also has a RectTransform and a graphic
//   button.Configure({.defaultSteeringRemoteKey = "DEFAULT_STEERING",
//                     .steeringData = {{"wheel", {wheelObject}}, {"slider", {sliderObject}}}});
//   {"type": "Rovanta.ChangeInputCommand", "settings": {"steeringData": [{"name": "wheel", "propnodes": ["Ui/Wheel"]}]}}
//
// 1.5 s of real time after it starts, it selects the stored type, or while none is stored the remote value under
// `defaultSteeringRemoteKey`, or else the first; only from then on do presses count. InputChanged is raised on the
// main thread after each press has applied the new type; handlers may press again. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/event.h"
#include "platform/input/pointer_handlers.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

struct SteeringData {
    std::string name;                                  // stored in "SteeringType"
    std::vector<Platform::Ref<Platform::GameObject>> propnodes; // shown exactly while this type is selected
    friend bool operator==(const SteeringData&, const SteeringData&) = default;
};

struct ChangeInputCommandSettings {
    std::string defaultSteeringRemoteKey; // remote key naming the default type
    std::vector<SteeringData> steeringData;
};

class ChangeInputCommand final : public Platform::Component, public Platform::IPointerDownHandler {
public:
    static constexpr const char* SteeringTypeKey = "SteeringType";
    static constexpr float SetupDelay = 1.5f; // s of real time

    static Platform::Event<>& InputChanged();

    void Configure(ChangeInputCommandSettings value) { settings = std::move(value); }
    const ChangeInputCommandSettings& Settings() const { return settings; }
    int SteeringIndex() const { return steeringIndex; }
    bool IsInitialized() const { return isInitialized; }

    // Shows entry `index` alone and stores its name; nothing without entries.
    void SetSteering(int index);
    void OnPointerDown(const Platform::PointerEventData& eventData) override;

protected:
    void Start() override;

private:
    // Content and cloning reach the settings through the registration (register_input_types.h).
    friend void RegisterInputTypes(Mirvalen::Reflection::TypeRegistry& registry);
    friend Platform::Routine InitializeAfterDelay(Platform::Ref<ChangeInputCommand> command);
    void Initialize();

    ChangeInputCommandSettings settings;
    int steeringIndex = 0;
    bool isInitialized = false;
};

} // namespace Rovanta
