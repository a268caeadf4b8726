// The generic-data form of configuration nodes: which fields a node keeps as generic data, and how that data is
// classified. Filling and writing it are JsonSerializer::FillGenericDataForObject and SerializeToGenericObject.
//
//   // given: using FieldInfo = Reflection::FieldInfo; const FieldInfo* field;
//   for (const FieldInfo* field : JsonUtility::GetCorePropertySourceFieldsForType(type)) Describe(*field);
//   if (JsonUtility::GetSerializationSupportForField(*field) == SerializationSupport::CoreGeneric) ...
//   JsonUtility::IsNotSupportedInGenericObjects(type);
#pragma once

#include <vector>

#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

enum class SerializationSupport {
    Vantle = 0,      // the engine's own asset serializer stores the field
    CoreGeneric = 1, // only the generic data can hold it (abstract types, interfaces, dictionaries, dates)
    None = 2,        // nothing can (the universal object type, generic classes other than lists and dictionaries)
};

} // namespace Mirvalen::Serialization::Json

namespace Mirvalen::Serialization::Json::JsonUtility {

// The serializable fields of `type` whose support is not None.
std::vector<const Reflection::FieldInfo*> GetCorePropertySourceFieldsForType(const Reflection::TypeInfo* type);
SerializationSupport GetSerializationSupportForField(const Reflection::FieldInfo& field);
bool IsNotSupportedInGenericObjects(const Reflection::TypeInfo* type);

} // namespace Mirvalen::Serialization::Json::JsonUtility
