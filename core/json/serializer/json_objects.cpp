/*
 * Joins the object serializer to the JSON text functions: each call goes through a complete JSON
 * text in between, even where a tree is the result. Reading builds a tree first and hands it on
 * only if there is one.
 */
#include "core/json/serializer/json_objects.h"

#include "core/json/json_utility.h"
#include "core/logging/log.h"

namespace Mirvalen::Serialization::Json {

std::string SerializeToString(Reflection::ObjectRef value, bool prettyPrint)
{
    std::string text = JsonSerializer::Serialize(value);
    return prettyPrint ? JsonUtility::PrettyPrintJson(text) : text;
}

std::shared_ptr<PropertyTree> SerializeToPropertyTree(Reflection::ObjectRef value)
{
    return GetPropertyTreeFromJson(JsonSerializer::Serialize(value));
}

DeserializedObject DeserializeObjectFromString(const Reflection::TypeInfo* type, std::string_view input)
{
    std::shared_ptr<PropertyTree> tree;
    try {
        tree = GetPropertyTreeFromJson(input);
    } catch (const InvalidJsonFormatException& error) {
        // Malformed text logs a warning here and then meets the null check below; exceptions of
        // other kinds pass to the caller.
        Log::Warning(error);
    }
    if (!tree) {
        Log::Error("Can't deserialize as object");
        return {};
    }
    return JsonDeserializer::DeserializeObject(type, tree);
}

std::shared_ptr<void> DeserializeFromString(const Reflection::TypeInfo* type, std::string_view input)
{
    return DeserializeObjectFromString(type, input).object;
}

} // namespace Mirvalen::Serialization::Json
