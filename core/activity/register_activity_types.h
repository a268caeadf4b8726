// RegisterActivityTypes: the activity service's types — its configuration node, the service and its older class
// name — in the order the start-up reads them. The application calls it once, after the core's service types.
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::RegisterActivityTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen {

void RegisterActivityTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen
