/*
 * Builds generic data trees from live objects and classifies which fields belong in them. Two
 * recursive walks share the work: Fill follows a node's fields and lays out one subtree per field,
 * and it hands a value to ToGenericObject when the field is marked for generic data or its
 * declared type is abstract. ToGenericObject then records concrete types and scalar texts. Both
 * walks take their fields from the same support filter and count depth from zero at the public
 * entry points.
 */
#include "core/json/serializer/json_generic_data.h"

#include "core/json/json_property.h"
#include "core/json/serializer/internal/json_type_marker.h"
#include "core/json/serializer/json_attributes.h"
#include "core/json/serializer/json_field_selection.h"
#include "core/json/serializer/json_scalar_text.h"
#include "core/json/serializer/json_serializer.h"
#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Serialization::Json {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;
using Reflection::TypeKind;

namespace {

SerializationSupport SupportOf(const TypeInfo* type)
{
    if (!type || JsonUtility::IsNotSupportedInGenericObjects(type)) return SerializationSupport::None;
    // Settled before the scalar test, so dates and time spans count as generic whatever that test
    // says of them.
    if (type->Kind() == TypeKind::DateTime || type->Kind() == TypeKind::TimeSpan) return SerializationSupport::CoreGeneric;
    if (ScalarText::IsScalar(type)) return SerializationSupport::Vantle;
    if (type->IsListOrArray()) {
        const TypeInfo* element = type->ElementType();
        // Only a flat list of directly supported elements stays with the engine: a list of int is
        // Vantle, while a list of lists, or of an abstract type, is CoreGeneric.
        return !element->IsListOrArray() && SupportOf(element) == SerializationSupport::Vantle
                   ? SerializationSupport::Vantle
                   : SerializationSupport::CoreGeneric;
    }
    if (type->IsDictionary() || type->IsAbstract() || type->IsInterface()) return SerializationSupport::CoreGeneric;
    return SerializationSupport::Vantle;
}

bool AbstractOrInterface(const TypeInfo* type)
{
    return type && (type->IsAbstract() || type->IsInterface());
}

std::shared_ptr<PropertyTree> AddSubtree(PropertyTree& parent, const std::string& key)
{
    // Reusing the subtree lets a second fill update the tree in place; children that the second
    // pass does not visit stay as they were.
    if (auto existing = parent.GetPropertyTree(key)) return existing;
    auto tree = std::make_shared<PropertyTree>();
    parent.AddPropertyTree(key, tree);
    return tree;
}

std::string TypeNameOf(const TypeInfo* type)
{
    return Utility::ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type->ModuleQualifiedName());
}

void SetProperty(PropertyTree& tree, std::string_view key, std::string value)
{
    // Removing the key first makes a repeated write replace the old text.
    tree.RemoveProperty(key);
    tree.AddProperty(std::string(key), std::make_shared<JsonProperty>(std::move(value)));
}

void ToGenericObject(PropertyTree& parent, ObjectRef value, int depth)
{
    // A null value writes nothing, so a null field shows as the empty node its caller has just
    // made for it.
    if (!value) return;
    // Bounds the recursion when objects refer back to themselves; a value at exactly MaxDepth is
    // still written.
    if (depth > JsonSerializer::MaxDepth) {
        Log::Error("Unable to serialize generic object object of type " + value.type->FullName() + ": nested too deep");
        return;
    }
    const TypeInfo* type = value.type;
    if (ScalarText::IsScalar(type)) {
        SetProperty(parent, JsonSerializer::EncodedValueKey, ScalarText::Write(type, value.pointer));
        return;
    }
    if (type->IsListOrArray()) {
        const auto& ops = type->Ops();
        if (!ops.count) {
            Log::Warning("Array is null");
            return;
        }
        for (std::size_t i = 0; i < ops.count(value.pointer); ++i) {
            const ObjectRef element = type->ElementSlot().GetFromStorage(ops.elementAt(value.pointer, i));
            if (!element) {
                Log::Warning("Array element is null");
                // The index is not reused: a list whose middle element of three is null yields the
                // keys "0" and "2".
                continue;
            }
            auto node = AddSubtree(parent, std::to_string(i));
            // A scalar writes only its value in the recursive call, so the element's type has to
            // be recorded here.
            SetProperty(*node, JsonSerializer::EncodedTypeKey, TypeNameOf(element.type));
            ToGenericObject(*node, element, depth + 1);
        }
        return;
    }
    // The concrete type is kept with the object: the writer needs it to write a value held by an abstract field.
    SetProperty(parent, JsonSerializer::EncodedTypeKey, TypeNameOf(type));
    for (const FieldInfo* field : JsonUtility::GetCorePropertySourceFieldsForType(type)) {
        ToGenericObject(*AddSubtree(parent, field->Name()), field->GetValue(value), depth + 1);
    }
}

void Fill(ObjectRef object, PropertyTree& parent, int depth)
{
    if (!object || depth > JsonSerializer::MaxDepth) return;
    for (const FieldInfo* field : JsonUtility::GetCorePropertySourceFieldsForType(object.type)) {
        auto node = AddSubtree(parent, field->Name());
        const TypeInfo* declared = field->FieldType();
        // A list is judged by its elements, so a list of an abstract type goes to ToGenericObject
        // as a whole.
        const TypeInfo* element = declared->IsListOrArray() ? declared->ElementType() : declared;
        const ObjectRef value = field->GetValue(object);
        if (field->Attributes().Has<GenericObjectAttribute>() || AbstractOrInterface(element)) {
            ToGenericObject(*node, value, depth + 1);
        } else if (declared->IsListOrArray() && value) {
            const auto& ops = declared->Ops();
            for (std::size_t i = 0; i < ops.count(value.pointer); ++i) {
                auto elementNode = AddSubtree(*node, std::to_string(i));
                const ObjectRef item = declared->ElementSlot().GetFromStorage(ops.elementAt(value.pointer, i));
                // Scalar elements leave just their empty node, because the list field itself still
                // holds the values: {1, 2} becomes "0":{} and "1":{}.
                if (item && !ScalarText::IsScalar(item.type)) Fill(item, *elementNode, depth + 1);
            }
        } else if (value && !ScalarText::IsScalar(declared) && !declared->IsDictionary()) {
            // Descends without recording a type, since a concrete declared type already tells it;
            // generic fields further down still get their data.
            Fill(value, *node, depth + 1);
        }
    }
}

} // namespace

namespace JsonUtility {

std::vector<const FieldInfo*> GetCorePropertySourceFieldsForType(const TypeInfo* type)
{
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo* field : GetSerializableFields(type)) {
        if (GetSerializationSupportForField(*field) != SerializationSupport::None) fields.push_back(field);
    }
    return fields;
}

SerializationSupport GetSerializationSupportForField(const FieldInfo& field)
{
    return SupportOf(field.FieldType());
}

bool IsNotSupportedInGenericObjects(const TypeInfo* type)
{
    return !type || type->Kind() == TypeKind::Object ||
           (type->IsGenericInstance() && !type->IsListOrArray() && !type->IsDictionary());
}

} // namespace JsonUtility

void JsonSerializer::FillGenericDataForObject(IGenericDataProvider*, ObjectRef object, PropertyTree& parent)
{
    // The result goes into `parent` alone; for a node to write it, the caller has to hang that
    // tree on the node.
    Fill(object, parent, 0);
}

void JsonSerializer::SerializeToGenericObject(PropertyTree& parent, ObjectRef object)
{
    ToGenericObject(parent, object, 0);
}

} // namespace Mirvalen::Serialization::Json
