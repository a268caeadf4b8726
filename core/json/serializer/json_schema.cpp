/*
 * Walks the types reachable from the given roots and fills a Schema with one definition per type
 * reference. Every field definition lists the types its value may have; the generator describes
 * those not yet recorded, and describing an object or array leads on to its fields or element. The
 * table of recorded types is shared by the whole walk and is also what ends it for types that
 * refer to each other. The lookups on Schema rebuild the same reference strings, so both sides
 * must keep using GetTypeRefForType.
 */
#include "core/json/serializer/json_schema.h"

#include <algorithm>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/serializer/json_attributes.h"
#include "core/json/serializer/json_field_selection.h"
#include "core/logging/log.h"
#include "core/reflection/attributes.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Serialization::Json {

using Reflection::FieldInfo;
using Reflection::ScalarKind;
using Reflection::TypeInfo;
using Reflection::TypeKind;

namespace {

// The field may be null, as it is for the elements of a root array; then only the type decides.
// The type itself must not be null.
bool IsGeneric(const FieldInfo* field, const TypeInfo* type)
{
    return (field && field->Attributes().Has<GenericObjectAttribute>()) || type->IsAbstract() || type->IsInterface();
}

std::vector<const TypeInfo*> PossibleTypes(const FieldInfo* field, const TypeInfo* type)
{
    // A list or array stays a single possible type even when its field is marked generic. The mark
    // takes effect one level down, because Array describes the element with the same field.
    if (!type->IsListOrArray() && IsGeneric(field, type)) {
        return Utility::ReflectionUtility::GetInheritingTypes(type, false, false, {}, {}, true);
    }
    return {type};
}

SchemaFieldDefinition Describe(const FieldInfo* field, const TypeInfo* type, std::string title)
{
    SchemaFieldDefinition definition;
    definition.title = std::move(title);
    definition.fieldInfo = field;
    definition.hideInInspector = field && field->Attributes().Has<Reflection::HideInInspectorAttribute>();
    definition.isGeneric = IsGeneric(field, type);
    definition.possibleTypes = PossibleTypes(field, type);
    // The references are built in step with possibleTypes: the same index means the same type in
    // both, and Process relies on this.
    for (const TypeInfo* possible : definition.possibleTypes) {
        definition.possibleTypesId.push_back(JsonSchemaGenerator::GetTypeRefForType(possible));
    }
    return definition;
}

class Generator {
public:
    explicit Generator(Schema& schema) : schema(schema) {}

    void Process(const SchemaFieldDefinition& definition)
    {
        for (std::size_t i = 0; i < definition.possibleTypes.size(); ++i) {
            // This test keeps a type from being described twice and stops the recursion. For a
            // class with a field of its own type, the second visit finds the reference and
            // returns.
            if (!schema.types.Contains(definition.possibleTypesId[i])) {
                Describe(definition, definition.possibleTypes[i], definition.possibleTypesId[i]);
            }
        }
    }

private:
    void Add(const std::string& reference, const TypeInfo* type, std::shared_ptr<SchemaTypeDefinition> definition)
    {
        definition->assemblyType = type->FullName();
        schema.types.Add(reference, std::move(definition));
    }

    // Picks the kind of definition from the type. The scalar kinds listed in the switch end there;
    // everything else goes on to the structural tests below.
    void Describe(const SchemaFieldDefinition& owner, const TypeInfo* type, const std::string& reference)
    {
        switch (type->Scalar()) {
        case ScalarKind::String:
        case ScalarKind::Char:
            return Add(reference, type, std::make_shared<SchemaTypeDefinition>(SchemaTypes::String));
        case ScalarKind::Int16:
        case ScalarKind::UInt16:
        case ScalarKind::Int32:
        case ScalarKind::UInt32:
        case ScalarKind::Int64:
        case ScalarKind::UInt64:
            return Add(reference, type, std::make_shared<SchemaTypeDefinition>(SchemaTypes::Integer));
        case ScalarKind::Single:
        case ScalarKind::Double:
            return Add(reference, type, std::make_shared<SchemaTypeDefinition>(SchemaTypes::Decimal));
        case ScalarKind::Boolean:
            return Add(reference, type, std::make_shared<SchemaTypeDefinition>(SchemaTypes::Boolean));
        default:
            break;
        }
        // Lists and enumerations have to be tested before the broad class and value-type test,
        // which would describe them as plain objects if they matched it.
        if (type->IsListOrArray()) return Array(owner, type, reference);
        if (type->IsEnum()) return Enum(type, reference);
        // Structures without a scalar rule (8-bit integers, dates, time spans) are described as objects.
        if (type->Kind() == TypeKind::Class || type->Kind() == TypeKind::Struct || type->Kind() == TypeKind::Interface ||
            type->IsValueType()) {
            return Object(type, reference);
        }
        // Nothing is recorded for such a type, so its reference stays in the field's list of
        // possible types while looking it up gives null.
        Log::Error("UNKNOWN TYPE");
    }

    void Array(const SchemaFieldDefinition& owner, const TypeInfo* type, const std::string& reference)
    {
        auto definition = std::make_shared<ArraySchemaTypeDefinition>();
        definition->element = Json::Describe(owner.fieldInfo, type->ElementType(), "");
        // Copied because the next line moves the definition away, and the element is still needed
        // afterwards. Recording the array first also lets an element type that contains the same
        // array find it and stop.
        const SchemaFieldDefinition element = definition->element;
        Add(reference, type, std::move(definition));
        Process(element);
    }

    void Enum(const TypeInfo* type, const std::string& reference)
    {
        auto members = type->EnumMembers();
        // Compared as unsigned, so negative values come after the positive ones: -1, 0, 1 is
        // ordered 0, 1, -1. The stable sort leaves members with equal values in their declared
        // order.
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return static_cast<std::uint64_t>(a.value) < static_cast<std::uint64_t>(b.value);
        });
        auto definition = std::make_shared<EnumSchemaTypeDefinition>();
        definition->insertType = "integer";
        for (const auto& member : members) {
            // The name is what gets displayed, the number what gets inserted, hence the insert
            // type "integer".
            definition->values.emplace_back(member.name, std::to_string(static_cast<std::int32_t>(member.value)));
        }
        Add(reference, type, std::move(definition));
    }

    void Object(const TypeInfo* type, const std::string& reference)
    {
        // Added before its fields are described, so a type that refers to itself is described once.
        auto definition = std::make_shared<ComplexSchemaTypeDefinition>();
        // The plain pointer stays usable after the move, since the schema's table then owns the
        // definition through its shared pointer.
        auto* object = definition.get();
        Add(reference, type, std::move(definition));
        auto fields = JsonUtility::GetSerializableFields(type);
        // The metadata token fixes the property order, whatever order the selection returned the
        // fields in.
        std::stable_sort(fields.begin(), fields.end(),
                         [](const FieldInfo* a, const FieldInfo* b) { return a->MetadataToken() < b->MetadataToken(); });
        for (const FieldInfo* field : fields) {
            // Property names are keys, so a second serializable field of the same name raises an
            // exception and the caller of Generate receives no schema.
            if (!object->properties.Add(field->Name(), Json::Describe(field, field->FieldType(), field->Name()))) {
                Exceptions::Throw(ArgumentException("An item with the same key has already been added. Key: " +
                                                    field->Name()));
            }
        }
        // All properties are complete before the first one is followed, and the walk runs over
        // copies of them.
        std::vector<SchemaFieldDefinition> properties;
        for (const auto& entry : object->properties) properties.push_back(entry.second);
        for (const auto& property : properties) Process(property);
    }

    // Refers to the schema under construction, which must outlive the generator.
    Schema& schema;
};

} // namespace

// The returned definition belongs to the schema and must not be used after it. An empty or unknown
// reference gives null.
const SchemaTypeDefinition* Schema::GetTypeDefinitionForRef(std::string_view typeReference) const
{
    if (typeReference.empty()) return nullptr;
    const auto* found = types.Find(std::string(typeReference));
    return found ? found->get() : nullptr;
}

const SchemaTypeDefinition* Schema::GetTypeDefinition(const TypeInfo* type) const
{
    return type ? GetTypeDefinitionForRef(JsonSchemaGenerator::GetTypeRefForType(type)) : nullptr;
}

const SchemaFieldDefinition* Schema::GetFieldDefinition(std::string_view fieldName, const TypeInfo* ownerType) const
{
    if (!ownerType) return fields.Find(std::string(fieldName));
    const SchemaTypeDefinition* owner = GetTypeDefinition(ownerType);
    // A dynamic_cast of null gives null, so an owner type the schema does not contain falls
    // through both tests to the final null.
    if (const auto* array = dynamic_cast<const ArraySchemaTypeDefinition*>(owner)) return &array->element;
    if (const auto* object = dynamic_cast<const ComplexSchemaTypeDefinition*>(owner)) {
        return object->properties.Find(std::string(fieldName));
    }
    return nullptr;
}

Schema JsonSchemaGenerator::Generate(const TypeInfo* type)
{
    // The root's key is the full name even where its type reference is a nickname: a 32-bit
    // integer root is found in `fields` by its full name and in `types` by "int".
    return Generate({{type->FullName(), type}});
}

Schema JsonSchemaGenerator::Generate(const std::vector<std::pair<std::string, const TypeInfo*>>& roots)
{
    Schema schema;
    // Roots are filled in directly and not through Describe: they have no field, and each stands
    // for exactly its own type, with no search for inheriting types even if it is abstract.
    for (const auto& [key, type] : roots) {
        SchemaFieldDefinition root;
        root.possibleTypesId = {GetTypeRefForType(type)};
        root.title = type->Name();
        root.possibleTypes = {type};
        schema.fields.Add(key, std::move(root));
    }
    Generator generator(schema);
    std::vector<SchemaFieldDefinition> rootDefinitions;
    for (const auto& entry : schema.fields) rootDefinitions.push_back(entry.second);
    for (const auto& root : rootDefinitions) generator.Process(root);
    return schema;
}

// The views point to string literals and stay valid for the whole run. Scalars without a nickname,
// such as 8-bit integers and dates, give an empty view and so go by their full name.
std::string_view JsonSchemaGenerator::Nickname(const TypeInfo* type)
{
    switch (type->Scalar()) {
    case ScalarKind::Int32: return "int";
    case ScalarKind::UInt32: return "uint";
    case ScalarKind::Int64: return "long";
    case ScalarKind::UInt64: return "ulong";
    case ScalarKind::Int16: return "short";
    case ScalarKind::UInt16: return "ushort";
    case ScalarKind::Single: return "float";
    case ScalarKind::Double: return "double";
    case ScalarKind::Boolean: return "bool";
    case ScalarKind::String: return "string";
    case ScalarKind::Char: return "char";
    default: return {};
    }
}

std::string JsonSchemaGenerator::GetTypeRefForType(const TypeInfo* type)
{
    if (const std::string_view nickname = Nickname(type); !nickname.empty()) return std::string(nickname);
    // Arrays and lists of the same element need different references, because each reference holds
    // one definition. The element appears by its full name here, not by its nickname.
    if (type->Kind() == TypeKind::Array) return type->ElementType()->FullName() + "[]";
    if (type->Kind() == TypeKind::List) return "List<" + type->ElementType()->FullName() + ">";
    return type->FullName();
}

} // namespace Mirvalen::Serialization::Json
