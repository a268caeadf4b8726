// Schema: a description of the JSON that the object serializer writes for some root types — each field with the
// types its value may have, and each type described once as an object, an array, an enumeration or a scalar kind —
// for editing tools that show serialized data in a property inspector. The running program never builds one.
//
//   Schema schema = JsonSchemaGenerator::Generate(type);
//   const SchemaFieldDefinition* root = schema.GetFieldDefinition(type->FullName(), nullptr);
//   auto definition = schema.GetTypeDefinitionForRef(root->possibleTypesId[0]);
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/reflection/ordered_dictionary.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::Serialization::Json {

namespace SchemaTypes {
inline constexpr std::string_view Object = "object";
inline constexpr std::string_view Array = "array";
inline constexpr std::string_view Enum = "enum";
inline constexpr std::string_view String = "string";
inline constexpr std::string_view Decimal = "decimal";
inline constexpr std::string_view Boolean = "boolean";
inline constexpr std::string_view Integer = "integer";
} // namespace SchemaTypes

struct SchemaFieldDefinition {
    std::vector<std::string> possibleTypesId;
    std::string title;
    std::vector<const Reflection::TypeInfo*> possibleTypes;
    const Reflection::FieldInfo* fieldInfo = nullptr;
    bool hideInInspector = false;
    bool isGeneric = false;
};

struct SchemaTypeDefinition {
    explicit SchemaTypeDefinition(std::string_view type) : type(type) {}
    virtual ~SchemaTypeDefinition() = default;
    std::string type;
    // The described type's namespace-qualified full name.
    std::string assemblyType;
};

struct ComplexSchemaTypeDefinition : SchemaTypeDefinition {
    ComplexSchemaTypeDefinition() : SchemaTypeDefinition(SchemaTypes::Object) {}
    Reflection::OrderedDictionary<std::string, SchemaFieldDefinition> properties;
};

struct ArraySchemaTypeDefinition : SchemaTypeDefinition {
    ArraySchemaTypeDefinition() : SchemaTypeDefinition(SchemaTypes::Array) {}
    SchemaFieldDefinition element;
};

struct EnumSchemaTypeDefinition : SchemaTypeDefinition {
    EnumSchemaTypeDefinition() : SchemaTypeDefinition(SchemaTypes::Enum) {}
    std::string insertType;
    // Displayed text to inserted text, in member order.
    std::vector<std::pair<std::string, std::string>> values;
};

class Schema {
public:
    Reflection::OrderedDictionary<std::string, SchemaFieldDefinition> fields;
    Reflection::OrderedDictionary<std::string, std::shared_ptr<SchemaTypeDefinition>> types;

    const SchemaTypeDefinition* GetTypeDefinitionForRef(std::string_view typeReference) const;
    const SchemaTypeDefinition* GetTypeDefinition(const Reflection::TypeInfo* type) const;
    // With no owner, the root of that key; an array owner gives its element whatever the name; an object owner
    // its property of that name; anything else none.
    const SchemaFieldDefinition* GetFieldDefinition(std::string_view fieldName, const Reflection::TypeInfo* ownerType) const;
};

struct JsonSchemaGenerator {
    static Schema Generate(const Reflection::TypeInfo* type);
    // Roots in the given order, each under its key.
    static Schema Generate(const std::vector<std::pair<std::string, const Reflection::TypeInfo*>>& roots);
    // A nickname ("int", "string", ...), "List<Full.Name>" or "Full.Name[]", or the full name.
    static std::string GetTypeRefForType(const Reflection::TypeInfo* type);
    // The short names of the built-in scalar types, or empty.
    static std::string_view Nickname(const Reflection::TypeInfo* type);
};

} // namespace Mirvalen::Serialization::Json
