// Registers the service contracts and the framework's service interfaces with the type registry, in the order that
// decides the start order of services with equal standing. Part of the core module's registration: call it once,
// on the main thread, before any module registers a service implementation.
//
//   // given: struct MyService : CoreService, IActivityService {};
//   auto& registry = Mirvalen::Reflection::TypeRegistry::Current();
//   Mirvalen::RegisterServiceTypes(registry);
//   registry.Class<MyService>("Game.MyService", "Game").Base<CoreService>().Implements<IActivityService>();
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen {

void RegisterServiceTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen
