// Registers the configuration tree's types — the update interfaces, the node bases and the core's own nodes — with
// the type registry, so that nodes are created and patched by name. Part of the core module's registration; call it
// once, on the main thread, before the configuration is read.
//
//   auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
//   Mirvalen::RegisterConfigTypes(registry);
//   auto node = config->GetConfigNode<DiagnosticsConfig>("diagnostics");
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen {

void RegisterConfigTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen
