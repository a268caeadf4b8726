/*
 * Turns a property tree into objects of registered types. The public calls choose the type,
 * letting a type marker in the tree narrow it, create or accept the storage, and hand both to
 * Reader, which walks tree and object together and calls itself for nested subtrees. Leaf texts go
 * back to the static parsing members, which log a text that cannot be parsed instead of stopping.
 * One DeserializationArgs passes through a whole read and carries its nesting depth and the cached
 * field lists.
 */
#include "core/json/serializer/json_deserializer.h"

#include "core/exception_types.h"
#include "core/exceptions.h"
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
using Utility::ReflectionUtility;

namespace {

JsonObjectType KindOf(const PropertyTree::PropertyPointer& property)
{
    // A property that is not a JsonProperty has no recorded kind and counts as a string.
    const auto* json = dynamic_cast<const JsonProperty*>(property.get());
    return json ? json->ObjectType() : JsonObjectType::String;
}

// The type a tree asks for: the type its "core_InstanceType" names when that is `requested` or derives from it.
// Outside data may carry any text there, so a type unrelated to the expected one is refused, never created.
const TypeInfo* InstanceType(const PropertyTree& tree, const TypeInfo* requested)
{
    const auto marker = tree.GetProperty(JsonSerializer::EncodedTypeKey);
    if (!marker || marker->Value().empty()) return requested;
    const TypeInfo* named = ReflectionUtility::GetTypeIncludingFormerNames(marker->Value());
    if (!named || named == requested) return requested;
    if (!requested) return named;
    if (named->IsAssignableTo(requested)) return named;
    Log::Error("Type '" + marker->Value() + "' named by \"" + std::string(JsonSerializer::EncodedTypeKey) +
               "\" is not a " + requested->FullName() + "; it is read as " + requested->FullName());
    return requested;
}

// Holds args by reference, so that the depth and the field cache are shared by the nested reads of
// one call.
class Reader {
public:
    explicit Reader(DeserializationArgs& args) : args(args) {}

    void Fill(ObjectRef target, const std::shared_ptr<PropertyTree>& tree);
    void Into(const FieldInfo& slot, void* storage, const std::shared_ptr<PropertyTree>& tree);

private:
    void List(ObjectRef list, const PropertyTree& tree);
    void Dictionary(ObjectRef dictionary, const PropertyTree& tree);
    void Fields(ObjectRef object, const PropertyTree& tree);

    DeserializationArgs& args;
};

void Reader::Into(const FieldInfo& slot, void* storage, const std::shared_ptr<PropertyTree>& tree)
{
    const TypeInfo* type = InstanceType(*tree, slot.FieldType());
    // A slot for a PropertyTree takes the subtree object itself, unread and shared with the source
    // tree; no object is made or filled.
    if (IsExactlyPropertyTree(slot.FieldType()) || IsExactlyPropertyTree(type)) {
        if (slot.StorageType() == typeid(std::shared_ptr<PropertyTree>)) {
            *static_cast<std::shared_ptr<PropertyTree>*>(storage) = tree;
        }
        return;
    }
    Fill(slot.EmplaceInStorage(storage, type), tree);
}

void Reader::Fill(ObjectRef target, const std::shared_ptr<PropertyTree>& tree)
{
    // At the limit the target stays as it was created and its subtree is skipped, which bounds the
    // recursion for deeply nested input.
    if (!target || args.depth >= JsonDeserializer::MaxDepth) {
        if (target) Log::Error("Tree nested deeper than " + std::to_string(JsonDeserializer::MaxDepth) + " levels is not read");
        return;
    }
    ++args.depth;
    // Custom reading comes first, so a list or dictionary class that implements it is not filled
    // by the generic code.
    if (auto* custom = AsCustomSerialization(target)) {
        custom->Deserialize(*tree);
    } else if (target.type->Kind() == TypeKind::List) {
        List(target, *tree);
    } else if (target.type->Kind() == TypeKind::Dictionary) {
        Dictionary(target, *tree);
    } else if (!ScalarText::IsScalar(target.type)) {
        Fields(target, *tree);
    }
    --args.depth;
    // The callback follows a dictionary or an object read by fields, once its contents are
    // complete; lists and custom readers get none.
    const bool filledFields = target.type->Kind() == TypeKind::Dictionary || !ScalarText::IsScalar(target.type);
    if (filledFields && target.type->Kind() != TypeKind::List && !AsCustomSerialization(target)) {
        if (auto* callback = AsDeserializationCallback(target)) callback->OnAfterDeserialize();
    }
}

void Reader::List(ObjectRef list, const PropertyTree& tree)
{
    const auto& ops = list.type->Ops();
    const FieldInfo& slot = list.type->ElementSlot();
    ops.resize(list.pointer, 0);
    std::size_t count = 0;
    // Keys are not consulted: properties come first, then subtrees, each in the tree's order.
    for (const auto& entry : tree.Properties()) {
        // The list grows by one ahead of each read and the element address is asked for
        // afterwards, since growing may move the elements. For [{"a":1},5] the 5 becomes element 0
        // and the object element 1.
        ops.resize(list.pointer, count + 1);
        const std::string name = "array[" + std::to_string(count) + "]";
        // A value that cannot be parsed is logged and still keeps its place, so later indexes do
        // not shift.
        JsonDeserializer::GetSerializedValue(slot, ops.elementAt(list.pointer, count), entry.value->Value(), name,
                                             KindOf(entry.value));
        ++count;
    }
    for (const auto& entry : tree.PropertyTrees()) {
        ops.resize(list.pointer, count + 1);
        Into(slot, ops.elementAt(list.pointer, count), entry.value);
        ++count;
    }
}

void Reader::Dictionary(ObjectRef dictionary, const PropertyTree& tree)
{
    const auto& ops = dictionary.type->Ops();
    const FieldInfo& keySlot = dictionary.type->KeySlot();
    const FieldInfo& valueSlot = dictionary.type->ElementSlot();
    // Key and value are built apart and added after both were read. Tree keys are text, so a key
    // of another type is parsed from it, for example "7" for an integer key.
    const auto add = [&](const std::string& keyText, auto&& readValue) {
        auto key = ops.newKey();
        auto value = ops.newValue();
        JsonDeserializer::GetSerializedValue(keySlot, key.get(), keyText, "key", JsonObjectType::String);
        readValue(value.get());
        if (!ops.add(dictionary.pointer, key.get(), value.get())) {
            // When the error policy does not throw, the refused entry is left out and reading goes
            // on with the next one.
            Exceptions::Throw(ArgumentException("An item with the same key has already been added. Key: " + keyText));
        }
    };
    for (const auto& entry : tree.Properties()) {
        add(entry.key, [&](void* value) {
            JsonDeserializer::GetSerializedValue(valueSlot, value, entry.value->Value(), "value", KindOf(entry.value));
        });
    }
    for (const auto& entry : tree.PropertyTrees()) {
        add(entry.key, [&](void* value) { Into(valueSlot, value, entry.value); });
    }
}

void Reader::Fields(ObjectRef object, const PropertyTree& tree)
{
    for (const auto& entry : tree.Properties()) {
        // A key without a matching field is skipped silently; this also covers the type marker,
        // which is an ordinary property of the tree.
        if (const FieldInfo* field = JsonDeserializer::GetFieldForKey(entry.key, object.type, args)) {
            JsonDeserializer::ParseAndSetFieldValue(*field, object, entry.value->Value(), KindOf(entry.value));
        }
    }
    for (const auto& entry : tree.PropertyTrees()) {
        if (const FieldInfo* field = JsonDeserializer::GetFieldForKey(entry.key, object.type, args)) {
            Into(*field, field->Storage(object), entry.value);
        }
    }
}

} // namespace

std::shared_ptr<void> JsonDeserializer::DeserializeFromPropertyTree(const TypeInfo* type,
                                                                    const std::shared_ptr<PropertyTree>& tree)
{
    return DeserializeObject(type, tree).object;
}

DeserializedObject JsonDeserializer::DeserializeObject(const TypeInfo* type, const std::shared_ptr<PropertyTree>& tree)
{
    DeserializationArgs args;
    return DeserializeObject(type, tree, args);
}

DeserializedObject JsonDeserializer::DeserializeObject(const TypeInfo* type, const std::shared_ptr<PropertyTree>& tree,
                                                       DeserializationArgs& args)
{
    if (!tree) {
        Exceptions::Throw(ArgumentNullException("propertyTree", "Property tree cannot be null"));
        return {};
    }
    // Runs before the null check, so a call without a type works when the tree names one.
    type = InstanceType(*tree, type);
    if (!type) {
        Exceptions::Throw(ArgumentNullException("type", "Type cannot be null when deserializing object"));
        return {};
    }
    // The caller gets the very tree passed in, not a copy.
    if (IsExactlyPropertyTree(type)) return {tree, type};
    DeserializedObject made{type->Create(), type};
    Reader(args).Fill(ObjectRef{made.object.get(), type}, tree);
    return made;
}

void JsonDeserializer::DeserializeInto(const FieldInfo& slot, void* storage, const std::shared_ptr<PropertyTree>& tree,
                                       DeserializationArgs& args)
{
    if (!tree) {
        Exceptions::Throw(ArgumentNullException("propertyTree", "Property tree cannot be null"));
        return;
    }
    // With the caller's args the nesting depth continues from the outer read instead of starting
    // anew.
    Reader(args).Into(slot, storage, tree);
}

bool JsonDeserializer::TryParseValueType(const FieldInfo& slot, void* storage, std::string_view value,
                                         JsonObjectType jsonObjectType)
{
    const TypeInfo* type = slot.FieldType();
    // For a scalar slot the type decides and the JSON kind is not looked at, so a quoted "5" is
    // parsed the same way as 5.
    if (ScalarText::IsScalar(type)) {
        ObjectRef scalar = slot.EmplaceInStorage(storage, type);
        return ScalarText::TryParse(type, value, scalar.pointer);
    }
    switch (jsonObjectType) {
    case JsonObjectType::Object:
    case JsonObjectType::Array:
    case JsonObjectType::Null:
        slot.SetNullInStorage(storage);
        return true;
    case JsonObjectType::String:
    case JsonObjectType::Number:
    case JsonObjectType::Boolean:
        // A text cannot stand for an object of a registered type.
        return false;
    }
    Exceptions::Throw(ArgumentOutOfRangeException("jsonObjectType", "Specified argument was out of the range of valid values."));
    return false;
}

void JsonDeserializer::GetSerializedValue(const FieldInfo& slot, void* storage, std::string_view value,
                                          std::string_view fieldName, JsonObjectType jsonObjectType)
{
    if (!TryParseValueType(slot, storage, value, jsonObjectType)) {
        Log::Error("Can't parse and match type for field: " + std::string(fieldName) + " with value '" +
                   std::string(value) + "'");
    }
}

void JsonDeserializer::ParseAndSetFieldValue(const FieldInfo& field, ObjectRef target, std::string_view value,
                                             JsonObjectType jsonObjectType)
{
    // Compared as text before the kind is looked at: a leaf "null" clears the field whatever kind
    // it carries.
    if (value == "null") {
        field.SetNull(target);
        return;
    }
    GetSerializedValue(field, field.Storage(target), value, field.Name(), jsonObjectType);
}

const FieldInfo* JsonDeserializer::GetFieldForKey(std::string_view key, const TypeInfo* type, DeserializationArgs& args)
{
    auto cached = args.fieldCache.find(type);
    if (cached == args.fieldCache.end()) {
        // The field list is selected once per type and read; later objects of the same type, such
        // as list elements, reuse it.
        cached = args.fieldCache.emplace(type, JsonUtility::GetSerializableFields(type)).first;
    }
    for (const FieldInfo* field : cached->second) {
        const auto* alias = field->Attributes().Get<SerializeToJsonAsAttribute>();
        // Name and alias are both accepted: a field id with the alias "offerId" is found under
        // "id" and under "offerId". The first match in the list wins.
        if (field->Name() == key || (alias && alias->Alias == key)) return field;
    }
    return nullptr;
}

void JsonDeserializer::DeserializeFromContainer()
{
    // Reports an error on each call; under a policy that does not throw, the call just returns.
    Exceptions::Throw(NotSupportedException("This operation is no longer supported, due to Container being removed"));
}

} // namespace Mirvalen::Serialization::Json
