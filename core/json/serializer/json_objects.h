// The object forms of the Json facade: registered objects to JSON text or trees and back, through the object
// serializer. They join the text forms of core/json/json.h in namespace Mirvalen::Serialization::Json.
//
//   // given: struct Settings { float volume; }; Settings settings;
//   std::string text = Json::SerializeToString(settings);                  // compact
//   std::shared_ptr<Settings> read = Json::DeserializeFromString<Settings>(text);  // null for broken text
//   auto tree = Json::SerializeToPropertyTree(settings);
//
// Synchronous, on the calling thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/json/serializer/json_deserializer.h"
#include "core/json/serializer/json_serializer.h"

namespace Mirvalen::Serialization::Json {

std::string SerializeToString(Reflection::ObjectRef value, bool prettyPrint = false);
template <typename T>
std::string SerializeToString(const T& value, bool prettyPrint = false)
{
    return SerializeToString(Reflection::RefOf(value), prettyPrint);
}

// Serializes to text and reads the text back into a tree.
std::shared_ptr<PropertyTree> SerializeToPropertyTree(Reflection::ObjectRef value);
template <typename T>
std::shared_ptr<PropertyTree> SerializeToPropertyTree(const T& value)
{
    return SerializeToPropertyTree(Reflection::RefOf(value));
}
// The former name of SerializeToPropertyTree.
template <typename T>
std::shared_ptr<PropertyTree> SerializeToContainer(const T& value)
{
    return SerializeToPropertyTree(value);
}

// Reads `input` into a tree and the tree into `type`. Text that gives no tree (malformed text included) logs the
// error "Can't deserialize as object" and gives null.
std::shared_ptr<void> DeserializeFromString(const Reflection::TypeInfo* type, std::string_view input);
DeserializedObject DeserializeObjectFromString(const Reflection::TypeInfo* type, std::string_view input);
template <typename T>
std::shared_ptr<T> DeserializeFromString(std::string_view input)
{
    const Reflection::TypeInfo* requested = Reflection::TypeRegistry::Current().TypeOf<T>();
    if (!requested) return nullptr;
    return DeserializeObjectFromString(requested, input).template As<T>(requested);
}

inline std::shared_ptr<void> DeserializeFromPropertyTree(const Reflection::TypeInfo* type,
                                                         const std::shared_ptr<PropertyTree>& tree)
{
    return JsonDeserializer::DeserializeFromPropertyTree(type, tree);
}
template <typename T>
std::shared_ptr<T> DeserializeFromPropertyTree(const std::shared_ptr<PropertyTree>& tree)
{
    return JsonDeserializer::DeserializeFromPropertyTree<T>(tree);
}
// The former name of DeserializeFromPropertyTree.
template <typename T>
std::shared_ptr<T> DeserializeFromContainer(const std::shared_ptr<PropertyTree>& container)
{
    return JsonDeserializer::DeserializeFromPropertyTree<T>(container);
}

} // namespace Mirvalen::Serialization::Json
