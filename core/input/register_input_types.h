// RegisterInputTypes: the input service's types — its configuration node, the service and its older class name.
// The application calls it once, after the core's service types.
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::Input::RegisterInputTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Input {

void RegisterInputTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Input
