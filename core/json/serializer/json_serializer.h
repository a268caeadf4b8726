// JsonSerializer: writes the program's registered objects as compact JSON text, field by field as the type registry
// describes them. Objects whose holding field is declared abstract (or asks for it) carry their type name first, as
// "core_InstanceType", so the reader can create the right class again.
//
//   // given: struct Offer { int id; float price; }; Offer offer; Offer node; JsonSerializationArgs args;
//   std::string text = JsonSerializer::Serialize(offer);               // {"id":3,"price":0.5}
//   std::string member = JsonSerializer::Serialize(offer, "offer");    // "offer":{...}
//   JsonSerializer::Serialize(Reflection::RefOf(node), "", args);      // with ignore marks or a generic-data source
//
// Writing never throws for data problems: unsupported values are logged as errors and left out or written as null.
// Synchronous, on the calling thread; safe on any thread for objects that thread owns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/json/serializer/json_interfaces.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

// One nesting level of a writing call.
struct JsonSerializationArgs {
    // Marks whose presence keeps a field out.
    std::vector<std::type_index> dontSerializeFieldAttributesTypes;
    // The output buffer, shared by every level of one call.
    std::string* builder = nullptr;
    IGenericDataProvider* dataProvider = nullptr;
    // "/"-joined field names and element indexes from the root object to the value being written.
    std::string currentPath;
    int depth = 0;

    JsonSerializationArgs GoDeeper(std::string_view fieldName) const;
    JsonSerializationArgs GoDeeper(std::size_t index) const;
};

class JsonSerializer {
public:
    static constexpr std::string_view EncodedTypeKey = "core_InstanceType";
    static constexpr std::string_view EncodedValueKey = "core_InstanceValue";
    // Nesting deeper than this (a cycle, most likely) is logged and written as null.
    static constexpr int MaxDepth = 128;

    template <typename T>
    static std::string Serialize(const T& value, std::string_view key = {})
    {
        return Serialize(Reflection::RefOf(value), key);
    }
    static std::string Serialize(Reflection::ObjectRef value, std::string_view key = {});
    // With a non-empty key the text is a member ("key":value), not a document.
    static std::string Serialize(Reflection::ObjectRef value, std::string_view key, JsonSerializationArgs& args);

    // Fills `parent` with the generic-data tree of `object`, the form that the generic-data mode reads back.
    static void FillGenericDataForObject(IGenericDataProvider* provider, Reflection::ObjectRef object,
                                         PropertyTree& parent);
    static void SerializeToGenericObject(PropertyTree& parent, Reflection::ObjectRef object);
};

} // namespace Mirvalen::Serialization::Json
