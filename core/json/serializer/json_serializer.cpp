/*
 * Turns a reflected value into compact JSON text appended to one shared string. Serialize sets up
 * the arguments and hands the root to Writer::Value, which picks a form by type kind and recurses
 * through Object, Members, List and Dictionary. GoDeeper makes the arguments for each nested field
 * or element, extending the path and the depth. A second route, FromGenericData and FromNode,
 * writes from a provider's property tree instead of from live objects. Callers compare the buffer
 * length before and after a value to learn whether anything was written, so a value that is
 * dropped must leave the buffer as it was.
 */
#include "core/json/serializer/json_serializer.h"

#include "core/json/json.h"
#include "core/json/json_parser.h"
#include "core/json/json_utility.h"
#include "core/json/serializer/internal/json_type_marker.h"
#include "core/json/serializer/json_attributes.h"
#include "core/json/serializer/json_field_selection.h"
#include "core/json/serializer/json_scalar_text.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Serialization::Json {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;
using Reflection::TypeKind;
using Utility::ReflectionUtility;

// Copies the arguments for one level down, so that siblings do not see each other's path. The
// builder and provider are pointers and stay shared. From an empty path, "pets", then 0, then
// "name" gives "pets", "pets/0" and "pets/0/name".
JsonSerializationArgs JsonSerializationArgs::GoDeeper(std::string_view fieldName) const
{
    JsonSerializationArgs deeper{dontSerializeFieldAttributesTypes, builder, dataProvider, currentPath, depth + 1};
    if (!deeper.currentPath.empty()) deeper.currentPath += '/';
    deeper.currentPath += fieldName;
    return deeper;
}

JsonSerializationArgs JsonSerializationArgs::GoDeeper(std::size_t index) const
{
    return GoDeeper(std::to_string(index));
}

namespace {

class Writer {
public:
    explicit Writer(JsonSerializationArgs& root) : out(*root.builder) {}

    void Value(ObjectRef value, std::string_view key, const FieldInfo* field, const JsonSerializationArgs& args,
               const TypeInfo* declared);

private:
    void Key(std::string_view key);
    void Quoted(std::string_view text);
    void Object(ObjectRef value, const FieldInfo* field, const JsonSerializationArgs& args);
    void List(ObjectRef value, const JsonSerializationArgs& args);
    void Dictionary(ObjectRef value, const JsonSerializationArgs& args);
    void Tree(const PropertyTree* tree);
    void Members(ObjectRef value, const JsonSerializationArgs& args);
    // The generic-data mode: the value comes from the provider's node at the current path.
    void FromGenericData(std::string_view key, const FieldInfo* field, const TypeInfo* declared,
                         const JsonSerializationArgs& args);
    void FromNode(const PropertyTree* node, const FieldInfo* field, const TypeInfo* declared,
                  const JsonSerializationArgs& args);

    std::string& out;
};

void Writer::Key(std::string_view key)
{
    // Roots without a key and list elements pass an empty key, and then no colon may be written
    // either.
    if (key.empty()) return;
    if (key.find('"') != std::string_view::npos) {
        out += key; // already quoted by the caller
    } else {
        Quoted(key);
    }
    out += ':';
}

void Writer::Quoted(std::string_view text)
{
    out += '"';
    out += Escape(text);
    out += '"';
}

// Writes one value with its key, or nothing at all if the value cannot be represented. The
// generic-data checks come first because FromGenericData writes the key itself; a key written
// before them would appear twice.
void Writer::Value(ObjectRef value, std::string_view key, const FieldInfo* field, const JsonSerializationArgs& args,
                   const TypeInfo* declared)
{
    // A field with this mark takes its data from the provider even when the live value is not
    // null.
    if (field && field->Attributes().Has<GenericObjectAttribute>()) {
        FromGenericData(key, field, declared, args);
        return;
    }
    // A null value is looked up in the provider before it is written as null, which needs a
    // declared type to shape the output.
    if (!value && args.dataProvider && declared) {
        FromGenericData(key, field, declared, args);
        return;
    }
    // Remembered before the key goes out, so that the unsupported case at the end can take the key
    // back too.
    const std::size_t start = out.size();
    Key(key);
    if (!value) {
        out += "null";
        return;
    }
    // The root starts at depth 0 by default, so depth 128 is still written and depth 129 becomes
    // null. This is what ends the recursion for an object that refers to itself.
    if (args.depth > JsonSerializer::MaxDepth) {
        Log::Error("Unable to serialize object of type " + value.type->FullName() + " at '" + args.currentPath +
                   "': nested deeper than " + std::to_string(JsonSerializer::MaxDepth) + " levels");
        out += "null";
        return;
    }
    const TypeInfo* type = value.type;
    const bool asString = field && field->Attributes().Has<SerializeToJsonAsStringAttribute>();
    switch (type->Kind()) {
    case TypeKind::String:
        Quoted(*static_cast<const std::string*>(value.pointer));
        return;
    case TypeKind::Enum:
        // The mark works from either side: on the holding field it affects that field, on the
        // enumeration type it affects each use of the type.
        if (asString || type->Attributes().Has<SerializeToJsonAsStringAttribute>()) {
            Quoted(ScalarText::Write(type, value.pointer));
        } else {
            out += std::to_string(static_cast<std::int32_t>(type->Ops().getEnum(value.pointer)));
        }
        return;
    case TypeKind::Primitive: {
        const std::string text = ScalarText::Write(type, value.pointer);
        const bool isFloat = type->Scalar() == Reflection::ScalarKind::Single ||
                             type->Scalar() == Reflection::ScalarKind::Double;
        // NaN and the infinities are no JSON tokens; quoted, they still read back into float fields.
        const bool notANumberToken = isFloat && !JsonUtility::IsValidJsonNumber(text);
        if (asString || notANumberToken) {
            Quoted(text);
        } else {
            out += text;
        }
        return;
    }
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
        Quoted(ScalarText::Write(type, value.pointer));
        return;
    case TypeKind::Dictionary:
        Dictionary(value, args);
        return;
    case TypeKind::List:
        List(value, args);
        return;
    default:
        break;
    }
    // Property trees and types with custom serialization have their own JSON form, so they are
    // tested before the general object case, which would write them field by field.
    if (IsExactlyPropertyTree(type)) {
        Tree(static_cast<const PropertyTree*>(value.pointer));
        return;
    }
    if (const auto* custom = AsCustomSerialization(value)) {
        const auto tree = custom->Serialize();
        Tree(tree.get());
        return;
    }
    if (type->Kind() == TypeKind::Class || type->Kind() == TypeKind::Struct || type->Kind() == TypeKind::Interface) {
        Object(value, field, args);
        return;
    }
    out.resize(start); // nothing is written for it, not even the key
    Log::Error("Unable to parse object " + type->FullName() + " of type " + type->FullName() + " with key " +
               std::string(key));
}

void Writer::Tree(const PropertyTree* tree)
{
    out += tree ? JsonParser::GetJsonFromPropertyTree(*tree) : "null";
}

// Writes the type name ahead of the members when CarriesType asks for it. The decision depends on
// the holding field as well as on the value's type, so the same object can be written with or
// without a type name.
void Writer::Object(ObjectRef value, const FieldInfo* field, const JsonSerializationArgs& args)
{
    out += '{';
    if (CarriesType(value.type, field)) {
        Quoted(JsonSerializer::EncodedTypeKey);
        out += ':';
        Quoted(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(value.type->ModuleQualifiedName()));
        out += ',';
    }
    Members(value, args);
    // Members ends each written member with a comma, and the type name does the same. One trailing
    // comma is removed here; for an object without output the last character is '{' and stays.
    if (out.back() == ',') out.pop_back();
    out += '}';
}

void Writer::Members(ObjectRef value, const JsonSerializationArgs& args)
{
    for (const FieldInfo* member : JsonUtility::GetSerializableFields(value.type, args.dontSerializeFieldAttributesTypes)) {
        // The alias changes the written key alone. The path keeps the member's real name, which is
        // what the provider is asked with.
        const auto* alias = member->Attributes().Get<SerializeToJsonAsAttribute>();
        const std::string& key = alias ? alias->Alias : member->Name();
        const std::size_t before = out.size();
        Value(member->GetValue(value), key, member, args.GoDeeper(member->Name()), member->FieldType());
        // A member that wrote nothing gets no comma, otherwise two commas would follow each other.
        if (out.size() != before) out += ',';
    }
}

void Writer::List(ObjectRef value, const JsonSerializationArgs& args)
{
    const auto& ops = value.type->Ops();
    const FieldInfo& slot = value.type->ElementSlot();
    out += '[';
    const std::size_t count = ops.count(value.pointer);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ',';
        const std::size_t before = out.size();
        // Elements are passed without a field, so marks on the field that holds the list do not
        // reach them. Whether an element carries its type name is then decided without a holding
        // field.
        Value(slot.GetFromStorage(ops.elementAt(value.pointer, i)), {}, nullptr, args.GoDeeper(i), slot.FieldType());
        if (out.size() == before) out += "null"; // an element always takes its place
    }
    out += ']';
}

void Writer::Dictionary(ObjectRef value, const JsonSerializationArgs& args)
{
    const TypeInfo* keyType = value.type->KeyType();
    // JSON keys are strings, so the key type must have a scalar text form, and dates and time
    // spans are refused as well. The check runs before the opening brace, so null stands for the
    // whole dictionary.
    if (!ScalarText::IsScalar(keyType) || keyType->Kind() == TypeKind::DateTime ||
        keyType->Kind() == TypeKind::TimeSpan) {
        Log::Error("Type " + keyType->FullName() + " can't be used as a key in serialized dictionary!");
        out += "null";
        return;
    }
    const FieldInfo& keySlot = value.type->KeySlot();
    const FieldInfo& valueSlot = value.type->ElementSlot();
    out += '{';
    bool first = true;
    value.type->Ops().forEach(value.pointer, [&](void* key, void* entry) {
        if (!first) out += ',';
        first = false;
        Quoted(ScalarText::Write(keyType, keySlot.GetFromStorage(key).pointer));
        out += ':';
        const std::size_t before = out.size();
        Value(valueSlot.GetFromStorage(entry), {}, nullptr, args, valueSlot.FieldType());
        // The key and colon are already out, so a dropped value must become null to keep the text
        // valid.
        if (out.size() == before) out += "null";
    });
    out += '}';
}

// Looks up the provider's node for the current path and writes it. Without a provider it logs and
// leaves the buffer untouched, so Members drops the field together with its key.
void Writer::FromGenericData(std::string_view key, const FieldInfo* field, const TypeInfo* declared,
                             const JsonSerializationArgs& args)
{
    if (!args.dataProvider) {
        Log::Error("Could not serialize generic data of the " + (field ? field->Name() : std::string(key)));
        return;
    }
    Key(key);
    // The local holds the node while FromNode walks it through a plain pointer.
    const auto node = args.dataProvider->GetGenericData(args.currentPath);
    FromNode(node.get(), field, declared, args);
}

// Writes a node of the generic-data tree in the shape of a type. It recurses through the child
// nodes it already has and does not ask the provider again. A child that is missing arrives as a
// null node and is written as null.
void Writer::FromNode(const PropertyTree* node, const FieldInfo* field, const TypeInfo* declared,
                      const JsonSerializationArgs& args)
{
    if (!node || args.depth > JsonSerializer::MaxDepth) {
        out += "null";
        return;
    }
    const auto typeName = node->GetProperty(JsonSerializer::EncodedTypeKey);
    const TypeInfo* named = typeName ? ReflectionUtility::GetTypeIncludingFormerNames(typeName->Value()) : nullptr;
    // The type named in the node counts only if it fits the declared type. An unknown or unrelated
    // name falls back to the declared type.
    const TypeInfo* type = named && declared && named->IsAssignableTo(declared) ? named : declared;
    if (const auto scalar = node->GetProperty(JsonSerializer::EncodedValueKey)) {
        // Node values are text, so the type decides about the quotes. For an int field "5" is
        // written bare, for a string field it stays quoted, and an enumeration stored by name,
        // such as "Blue", is quoted because it is not a number.
        const bool raw = type && (type->Kind() == TypeKind::Primitive ||
                                  (type->IsEnum() && !type->Attributes().Has<SerializeToJsonAsStringAttribute>())) &&
                         !(field && field->Attributes().Has<SerializeToJsonAsStringAttribute>()) &&
                         (JsonUtility::IsValidJsonNumber(scalar->Value()) || scalar->Value() == "true" ||
                          scalar->Value() == "false");
        if (raw) {
            out += scalar->Value();
        } else {
            Quoted(scalar->Value());
        }
        return;
    }
    // A scalar type needs the value entry handled above; without it there is nothing to write.
    if (!type || ScalarText::IsScalar(type)) {
        Log::Error("Unable to serialize generic object object " + args.currentPath + " of type " +
                   (type ? type->FullName() : std::string("unknown")));
        out += "null";
        return;
    }
    if (type->IsListOrArray()) {
        out += '[';
        // Elements are the children named "0", "1" and so on, and the first gap ends the list:
        // children 0, 1 and 3 give two elements.
        for (std::size_t i = 0;; ++i) {
            const auto element = node->GetPropertyTree(std::to_string(i));
            if (!element) break;
            if (i) out += ',';
            FromNode(element.get(), nullptr, type->ElementType(), args.GoDeeper(i));
        }
        out += ']';
        return;
    }
    out += '{';
    // A generic-object field names its type even where CarriesType alone would not.
    if (CarriesType(type, field) || (field && field->Attributes().Has<GenericObjectAttribute>())) {
        Quoted(JsonSerializer::EncodedTypeKey);
        out += ':';
        Quoted(ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type->ModuleQualifiedName()));
        out += ',';
    }
    for (const FieldInfo* member : JsonUtility::GetSerializableFields(type, args.dontSerializeFieldAttributesTypes)) {
        const auto* alias = member->Attributes().Get<SerializeToJsonAsAttribute>();
        Key(alias ? alias->Alias : member->Name());
        FromNode(node->GetPropertyTree(member->Name()).get(), member, member->FieldType(),
                 args.GoDeeper(member->Name()));
        out += ',';
    }
    if (out.back() == ',') out.pop_back();
    out += '}';
}

} // namespace

std::string JsonSerializer::Serialize(ObjectRef value, std::string_view key)
{
    std::string builder;
    JsonSerializationArgs args;
    args.builder = &builder;
    return Serialize(value, key, args);
}

// The entry that both other overloads end up in. An object that is itself a generic-data provider
// replaces the provider given in the arguments, for the whole call.
std::string JsonSerializer::Serialize(ObjectRef value, std::string_view key, JsonSerializationArgs& args)
{
    std::string local;
    if (!args.builder) args.builder = &local;
    if (value) {
        if (auto* provider = AsGenericDataProvider(value)) args.dataProvider = provider;
    }
    // Provider lookups are relative to the root, so a path left over from an earlier call must not
    // remain.
    args.currentPath.clear();
    // The value's own type serves as the declared type, so a null root that still has a type can
    // be written from the provider's node at the empty path.
    Writer(args).Value(value, key, nullptr, args, value.type);
    return *args.builder;
}

} // namespace Mirvalen::Serialization::Json
