/*
 * Decides which fields of a reflected type take part in JSON. One filter judges a single field by
 * its marks, its visibility and its type, and the list builder runs it over the type's own and
 * inherited fields, keeping the order reflection gives them. No state is kept between calls, so
 * each call walks the fields again.
 */
#include "core/json/serializer/json_field_selection.h"

#include "core/json/serializer/json_attributes.h"
#include "core/reflection/attributes.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Serialization::Json::JsonUtility {

using Reflection::FieldInfo;
using Reflection::TypeInfo;

namespace {

bool IsSelected(const FieldInfo& field, const std::vector<std::type_index>& ignored)
{
    const auto& marks = field.Attributes();
    // Tested first, so this mark wins even when the field also carries SerializeToJson.
    if (marks.Has<DontSerializeToJsonAttribute>()) return false;
    const bool forced = marks.Has<SerializeToJsonAttribute>();
    if (field.IsPublic()) {
        // A public field marked both NonSerialized and SerializeToJson stays.
        if (marks.Has<Reflection::NonSerializedAttribute>() && !forced) return false;
    } else if (!forced && !marks.Has<Reflection::SerializeFieldAttribute>() &&
               !marks.Has<Reflection::SerializeReferenceAttribute>()) {
        return false;
    }
    // Runs after the forcing test, so a field marked SerializeToJson still drops out if the caller
    // lists another mark it carries.
    for (const std::type_index& mark : ignored) {
        if (marks.Has(mark)) return false;
    }
    return !IsNotSerializable(field.FieldType());
}

} // namespace

std::vector<const FieldInfo*> GetSerializableFields(const TypeInfo* type,
                                                    const std::vector<std::type_index>& ignoreFieldAttributeTypes)
{
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo* field : Utility::ReflectionUtility::GetAllFieldsForType(type)) {
        if (IsSelected(*field, ignoreFieldAttributeTypes)) fields.push_back(field);
    }
    return fields;
}

bool IsNotSerializable(const TypeInfo*)
{
    return false;
}

std::vector<const TypeInfo*> NumberTypes(Reflection::TypeRegistry& registry)
{
    return {registry.TypeOf<std::int8_t>(),  registry.TypeOf<std::uint8_t>(),  registry.TypeOf<std::int16_t>(),
            registry.TypeOf<std::uint16_t>(), registry.TypeOf<std::int32_t>(), registry.TypeOf<std::uint32_t>(),
            registry.TypeOf<std::int64_t>(),  registry.TypeOf<std::uint64_t>(), registry.TypeOf<float>(),
            registry.TypeOf<double>()};
}

} // namespace Mirvalen::Serialization::Json::JsonUtility
