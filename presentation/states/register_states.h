// Registers the state machine's types in the type registry: the "states" node records and the state classes, so
// configured type names resolve to them and only types deriving from State can be created by name, and the
// StateService implementation of the core's IStateService. The application calls it once at start-up, after the
// core's registration (RegisterServiceTypes, whose service types it builds on) and before any module that
// registers its own states.
//
//   // given: struct GarageState : Mirvalen::States::State {};
//   auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
//   Mirvalen::States::RegisterStatesTypes(registry);
//   registry.Class<GarageState>("Rovanta.GarageState", "GameScripts").Base<Mirvalen::States::State>();
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::States {

void RegisterStatesTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::States
