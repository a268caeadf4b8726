// RegisterAssetsTypes: the assets service's types in the type registry — its configuration records, the side-file
// record, and the service with its former name. Needs the core's service and host types registered first (the service
// requires the host service).
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::Vantle::RegisterHostTypes(registry);
//   Mirvalen::Assets::RegisterAssetsTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Assets {

void RegisterAssetsTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Assets
