// RegisterEventTypes: the content-bound events in the type registry — the parameter and action kinds, the
// parameter-component base, the action and event records that components hold as fields, the component that fires an
// event when it starts, and the core's own commands (Core.RequestBack, LogEvents.Info/Warning/Error). Needs the
// content types first (components and object references); modules that offer commands register them after this.
//
//   Mirvalen::Content::RegisterContentTypes(registry);
//   Mirvalen::Events::RegisterEventTypes(registry);
//   Mirvalen::States::RegisterStatesTypes(registry);  // StateCommands with StateParam and SubStateParam
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Events {

void RegisterEventTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Events
