// RegisterLocalizationTypes: the localization module's types in the type registry — the "localization" node and its
// records, the service under its configured name (started after the logger configurator and the data service), the
// label and localized-text components with their content fields, and the language command. Needs the core's service
// and content types registered first.
//
//   Mirvalen::Localization::RegisterLocalizationTypes(registry);   // after the core's service and content types
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Localization {

void RegisterLocalizationTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Localization
