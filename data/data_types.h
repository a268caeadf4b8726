// RegisterDataTypes: the data module's one registration function. It registers, in this order, the configuration
// records, the value holders the data service creates by value type, the property record, and the provider and
// formatters that storage definitions name, so that configuration, JSON, the binary format and the data containers
// find them by name (and by their former names).
//
//   auto& registry = Reflection::TypeRegistry::Current();
//   RegisterDataTypes(registry);                       // after the core's types
//   RegisterSmartPropertyType<std::vector<int>>(registry);  // a further value type of data properties
//
// Main thread, at start-up; each registry takes it once.
#pragma once

#include <string_view>

#include "core/reflection/type_registry.h"
#include "core/smart_property.h"

namespace Mirvalen::Data {

inline constexpr std::string_view DataModuleName = "Mirvalen.Data";
inline constexpr std::string_view SmartPropertyTypeName = "Mirvalen.SmartProperty`1";

void RegisterDataTypes(Reflection::TypeRegistry& registry);

// The open holder type and the untyped holder interface, when the registry does not have them yet.
const Reflection::TypeInfo* EnsureSmartPropertyDefinition(Reflection::TypeRegistry& registry);

// SmartProperty<T> as "Mirvalen.SmartProperty`1[[T]]", with its one serialized field "storedValue". T must be
// registered already; a type registered twice is a RegistrationError.
template <typename T>
const Reflection::TypeInfo* RegisterSmartPropertyType(Reflection::TypeRegistry& registry)
{
    const Reflection::TypeInfo* definition = EnsureSmartPropertyDefinition(registry);
    return registry.GenericInstance<SmartProperty<T>, T>(definition)
        .template Implements<ISmartProperty>()
        .template NonPublicField<SmartProperty<T>::StoredValueField()>("storedValue",
                                                                      Reflection::SerializeFieldAttribute{})
        .Type();
}

} // namespace Mirvalen::Data
