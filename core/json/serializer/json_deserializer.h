// JsonDeserializer: reads a PropertyTree (from JSON text) into registered objects. Fields are matched by name or
// alias; a "core_InstanceType" member may choose a registered type that derives from the one expected, and any other
// type it names is refused with an error log. Unknown keys are ignored and fields without a key keep their defaults.
//
//   // given: struct Offer { int id; float price; }; const Reflection::FieldInfo& field;
//   auto offer = JsonDeserializer::DeserializeFromPropertyTree<Offer>(tree);       // std::shared_ptr<Offer>
//   auto any = JsonDeserializer::DeserializeFromPropertyTree(type, tree);          // the most derived object
//   JsonDeserializer::ParseAndSetFieldValue(field, Reflection::RefOf(offer), "12", JsonObjectType::Number);
//
// Scalars that do not parse are logged and left at their zero value. The missing-tree and missing-type errors go
// through Exceptions::Throw. A type that cannot be created (abstract, no default constructor) throws
// Reflection::TypeCreationException to the caller. Synchronous, on the calling thread.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json/json_property.h"
#include "core/json/property_tree.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

// State of one reading call.
struct DeserializationArgs {
    // Each type's serializable fields, listed on first use.
    std::unordered_map<const Reflection::TypeInfo*, std::vector<const Reflection::FieldInfo*>> fieldCache;
    int depth = 0;
};

// An object made by the reader: the most derived object and its type.
struct DeserializedObject {
    std::shared_ptr<void> object;
    const Reflection::TypeInfo* type = nullptr;
    explicit operator bool() const { return object != nullptr; }

    // The object seen as `requested` (a type it is or derives from), sharing ownership.
    template <typename T>
    std::shared_ptr<T> As(const Reflection::TypeInfo* requested) const
    {
        void* base = object && requested ? type->UpcastTo(object.get(), requested) : nullptr;
        return base ? std::shared_ptr<T>(object, static_cast<T*>(base)) : nullptr;
    }
};

class JsonDeserializer {
public:
    // Trees nested deeper than this are not read further (their values stay at the defaults).
    static constexpr int MaxDepth = 128;

    template <typename T>
    static std::shared_ptr<T> DeserializeFromPropertyTree(const std::shared_ptr<PropertyTree>& tree)
    {
        auto& registry = Reflection::TypeRegistry::Current();
        const Reflection::TypeInfo* requested = registry.TypeOf<T>();
        return DeserializeObject(requested, tree).template As<T>(requested);
    }
    static std::shared_ptr<void> DeserializeFromPropertyTree(const Reflection::TypeInfo* type,
                                                             const std::shared_ptr<PropertyTree>& tree);
    static DeserializedObject DeserializeObject(const Reflection::TypeInfo* type,
                                                const std::shared_ptr<PropertyTree>& tree);
    static DeserializedObject DeserializeObject(const Reflection::TypeInfo* type,
                                                const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);
    // Reads `tree` into the member or element at `storage`, which `slot` describes.
    static void DeserializeInto(const Reflection::FieldInfo& slot, void* storage,
                                const std::shared_ptr<PropertyTree>& tree, DeserializationArgs& args);

    // Parses `value` into the scalar at `storage`; values that are not scalars accept only null-like kinds.
    static bool TryParseValueType(const Reflection::FieldInfo& slot, void* storage, std::string_view value,
                                  JsonObjectType jsonObjectType);
    // TryParseValueType, logging "Can't parse and match type for field: {0} with value '{1}'" when it fails.
    static void GetSerializedValue(const Reflection::FieldInfo& slot, void* storage, std::string_view value,
                                   std::string_view fieldName, JsonObjectType jsonObjectType);
    // "null" sets the field to null (or its zero value); any other text is parsed into it.
    static void ParseAndSetFieldValue(const Reflection::FieldInfo& field, Reflection::ObjectRef target,
                                      std::string_view value, JsonObjectType jsonObjectType);
    // The first serializable field whose name or alias is `key`.
    static const Reflection::FieldInfo* GetFieldForKey(std::string_view key, const Reflection::TypeInfo* type,
                                                       DeserializationArgs& args);
    // Always fails: containers no longer exist. Raised through Exceptions::Throw.
    static void DeserializeFromContainer();
};

} // namespace Mirvalen::Serialization::Json
