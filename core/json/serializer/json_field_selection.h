// The serializer's part of JsonUtility: which fields of a registered type are written to and read from JSON.
//
//   // given: using FieldInfo = Reflection::FieldInfo; struct SecretAttribute {};
//   for (const FieldInfo* field : JsonUtility::GetSerializableFields(type)) Write(*field);
//   auto withoutSecrets = JsonUtility::GetSerializableFields(type, {typeid(SecretAttribute)});
//   JsonUtility::NumberTypes(registry);   // the 11 number types
#pragma once

#include <typeindex>
#include <vector>

#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json::JsonUtility {

// The type's fields and then its base types' (own fields first, each in declaration order) that are serialized:
// a public field unless it is marked DontSerializeToJson, or not-serialized without SerializeToJson; a non-public
// field when it carries SerializeToJson or an engine field mark, and not DontSerializeToJson; in either case none of
// `ignoreFieldAttributeTypes` (exact attribute types).
std::vector<const Reflection::FieldInfo*> GetSerializableFields(
    const Reflection::TypeInfo* type, const std::vector<std::type_index>& ignoreFieldAttributeTypes = {});

// Callback types are never serialized; no registered type is one, so this answers false.
bool IsNotSerializable(const Reflection::TypeInfo* type);

// The signed and unsigned integers of 8 to 64 bits and the 32- and 64-bit floats, in the given registry. (The decimal
// number type is not part of this system.)
std::vector<const Reflection::TypeInfo*> NumberTypes(Reflection::TypeRegistry& registry);

} // namespace Mirvalen::Serialization::Json::JsonUtility
