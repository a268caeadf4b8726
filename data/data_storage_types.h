// RegisterDataStorageTypes: the types the data containers create by configured name — the provider, the formatters
// and the interfaces a configured name is checked against. Called by RegisterDataTypes.
//
//   // given: using ReflectionUtility = Utility::ReflectionUtility;
//   RegisterDataStorageTypes(registry);
//   auto provider = ReflectionUtility::CreateInstance<IDataProvider>("Mirvalen.Data.KeepboxDataProvider");
//
// Main thread, at start-up.
#pragma once

#include "core/reflection/type_registry.h"

namespace Mirvalen::Data {

void RegisterDataStorageTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Data
