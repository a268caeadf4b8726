// RegisterLevelTypes: the level module's types — records, enumerations, components and states — in their fixed
// order. Call after the content and states types.
//
//   Mirvalen::Content::RegisterContentTypes(registry);
//   Mirvalen::States::RegisterStatesTypes(registry);
//   Rovanta::RegisterLevelTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Rovanta {

void RegisterLevelTypes(Mirvalen::Reflection::TypeRegistry& registry);

} // namespace Rovanta
