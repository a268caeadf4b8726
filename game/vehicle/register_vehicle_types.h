// RegisterVehicleTypes: the player's drive as content declares it on a vehicle template — its settings and the
// template objects it works with, named by object path inside the template — then its brake lights and path
// follower, the waypoint cars' wheel model and driver, and what goes with a vehicle (the device's audio sources,
// lights and lens flares; the chase camera, engine sound, emergency lights, brake lights and brushes):
//
//   {"type": "Rovanta.RearWheelDrive", "settings": {"maxTorque": 400}, "parts": {"wheelsParent": "car_basic/Wheels"}}
//
// Call after the input types (the drive reads the input manager) and before the level types, whose loaders spawn
// vehicles.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterVehicleTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta
