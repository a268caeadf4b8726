// Internal to the serializer: the registered interfaces and marks that decide how a value is written and read.
#pragma once

#include "core/json/serializer/json_interfaces.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

bool IsExactlyPropertyTree(const Reflection::TypeInfo* type);
ICustomJsonSerialization* AsCustomSerialization(Reflection::ObjectRef value);
IDeserializationCallback* AsDeserializationCallback(Reflection::ObjectRef value);
IGenericDataProvider* AsGenericDataProvider(Reflection::ObjectRef value);

// Whether an object of `type` held by `field` (none for roots and elements) is written with its type name: the
// class (or a base) asks for it, or the field asks for it, is generic data, or is declared abstract, an interface,
// or a list of those.
bool CarriesType(const Reflection::TypeInfo* type, const Reflection::FieldInfo* field);

} // namespace Mirvalen::Serialization::Json
