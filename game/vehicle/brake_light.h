// BrakeLight: the vehicle's brake lights: objects shown while lit and a material whose "_Intensity" switches
// between a lit and an unlit value. The vehicle lights them while it stands.
//
//   // given: std::shared_ptr<Platform::Material> material; Platform::GameObject* lamp;
//   auto& light = car.AddComponent<Rovanta::BrakeLight>();
//   light.Configure({.stopMaterial = material, .stopMatExtremumValues = {3.0f, 0.2f}, .objectsToTurn = {lamp}});
//   if (auto lights = Rovanta::BrakeLight::Instance()) lights->TurnOnLights(true);
//   {"type": "Rovanta.BrakeLight", "settings": {"objectsToTurn": ["car/Lamp"]}}   // content gives the objects only
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/graphics/material.h"
#include "platform/engine/component.h"

namespace Mirvalen::Reflection {
class TypeRegistry;
}

namespace Rovanta {

struct BrakeLightSettings {
    std::shared_ptr<Platform::Material> stopMaterial;          // optional
    std::array<float, 2> stopMatExtremumValues{1.0f, 0.0f}; // "_Intensity" lit, unlit
    std::vector<Platform::Ref<Platform::GameObject>> objectsToTurn;
};

class BrakeLight final : public Platform::Component {
public:
    static constexpr const char* IntensityProperty = "_Intensity";

    // The brake light made last; missing once it is destroyed.
    static Platform::Ref<BrakeLight> Instance();

    void Configure(BrakeLightSettings value) { settings = std::move(value); }
    const BrakeLightSettings& Settings() const { return settings; }

    void TurnOnLights(bool on);

protected:
    void Awake() override;

private:
    // Content and cloning reach the settings through the registration (register_vehicle_types.h).
    friend void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

    BrakeLightSettings settings;
};

} // namespace Rovanta
