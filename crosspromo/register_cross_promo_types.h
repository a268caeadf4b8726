// RegisterCrossPromoTypes: the cross-promotion module's types in the type registry — the "CrossPromo" node and its unit
// configurations, the interfaces by which waterfalls sources and click and impression targets are found by type, and
// the service with its start declarations (it needs the assets service, and starts after consent, the advertising
// identifier and the application metadata when those are present). Needs the core's service types registered first.
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::Assets::RegisterAssetsTypes(registry);
//   Mirvalen::CrossPromo::RegisterCrossPromoTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::CrossPromo {

void RegisterCrossPromoTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::CrossPromo
