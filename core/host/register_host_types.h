// Registers the host service with the type registry (after RegisterServiceTypes, which registers its interfaces).
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::Vantle::RegisterHostTypes(registry);
//   // "Mirvalen.Vantle.ScriptletHostService" is now the default host implementation that Core starts
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Vantle {

void RegisterHostTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Vantle
