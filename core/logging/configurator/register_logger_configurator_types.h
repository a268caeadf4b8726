// RegisterLoggerConfiguratorTypes: the logger's configurable side in the type registry — the output interface and
// the two outputs a configuration may name, the category and filter records, the configuration node, and the
// configurator service with its former names — and the node's loader with the logger's initializer, so that the
// logger built after this reads its configuration from the configuration tree. Needs the core's service and
// configuration types first; call it before anything logs.
//
//   Mirvalen::RegisterServiceTypes(registry);
//   Mirvalen::FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes(registry);
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::FilteredLoggerConfigurator {

void RegisterLoggerConfiguratorTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::FilteredLoggerConfigurator
