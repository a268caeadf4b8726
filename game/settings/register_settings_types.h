// RegisterSettingsTypes: the player's settings and the remote switches as content declares them — the vibration and
// sound settings, the boost and siren buttons, and the objects remote values or the waypoint car show and hide:
//
//   Rovanta::RegisterSettingsTypes(registry);
//   {"type": "Rovanta.HandlePropnodesForRemoteValue", "key": "LAYOUT", "remoteData": [{"value": "a", "propnodes": ["A"]}]}
//
// Call after the vehicle and level types: the buttons name the level module's images and the vehicle's sources.
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterSettingsTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta
