/*
 * Awake records the newest component for Instance(), and TurnOnLights shows or hides the
 * configured objects, skipping missing ones, then sets the material's intensity if there is a
 * material.
 */
#include "game/vehicle/brake_light.h"

namespace Rovanta {
namespace {
Platform::Ref<BrakeLight> instance;
}

Platform::Ref<BrakeLight> BrakeLight::Instance() { return instance; }

void BrakeLight::Awake() { instance = this; }

void BrakeLight::TurnOnLights(bool on)
{
    for (const auto& object : settings.objectsToTurn) {
        if (object) object->SetActive(on);
    }
    if (settings.stopMaterial) {
        settings.stopMaterial->SetFloat(IntensityProperty, on ? settings.stopMatExtremumValues[0] : settings.stopMatExtremumValues[1]);
    }
}

} // namespace Rovanta
