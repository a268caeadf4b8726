// RegisterSdkTypes: the SDK layer's types in the type registry — the consent service with its views, bridge and
// configuration nodes, the advertising-identifier services, analytics, remote configuration, crash reporting,
// application metadata and the social network. Needs the core's service types registered first
// (the services implement its interfaces); the application calls it after the presentation layer and before the game.
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::Sdk::RegisterSdkTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Sdk {

void RegisterSdkTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Sdk
