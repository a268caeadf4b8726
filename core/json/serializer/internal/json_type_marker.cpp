/*
 * Answers the serializer's questions about registered types: which of its interfaces an object
 * implements, whether a type is PropertyTree itself, and whether an object is written with its
 * type name. Interfaces are found through the registry the type belongs to, not through C++ casts
 * on the object.
 */
#include "core/json/serializer/internal/json_type_marker.h"

#include "core/json/serializer/json_attributes.h"

namespace Mirvalen::Serialization::Json {

using Reflection::FieldInfo;
using Reflection::ObjectRef;
using Reflection::TypeInfo;

namespace {

template <typename I>
I* As(ObjectRef value)
{
    if (!value) return nullptr;
    // An interface missing from the value's own registry gives null. UpcastTo has to adjust the
    // pointer first, because a static_cast from void* does not.
    const TypeInfo* target = value.type->Registry() ? value.type->Registry()->Find(typeid(I)) : nullptr;
    return target ? static_cast<I*>(value.type->UpcastTo(value.pointer, target)) : nullptr;
}

bool AbstractOrInterface(const TypeInfo* type)
{
    return type && (type->IsAbstract() || type->IsInterface());
}

} // namespace

bool IsExactlyPropertyTree(const TypeInfo* type)
{
    return type && type->Registry() && type == type->Registry()->Find(typeid(PropertyTree));
}

ICustomJsonSerialization* AsCustomSerialization(ObjectRef value) { return As<ICustomJsonSerialization>(value); }
IDeserializationCallback* AsDeserializationCallback(ObjectRef value) { return As<IDeserializationCallback>(value); }
IGenericDataProvider* AsGenericDataProvider(ObjectRef value) { return As<IGenericDataProvider>(value); }

bool CarriesType(const TypeInfo* type, const FieldInfo* field)
{
    // Checked before the field, so that roots and elements, which have no field, can still carry
    // their type.
    if (type && type->FindAttribute<EncodeInstanceTypeToJsonAttribute>(true)) return true;
    if (!field) return false;
    if (field->Attributes().Has<EncodeInstanceTypeToJsonAttribute>() || field->Attributes().Has<GenericObjectAttribute>()) {
        return true;
    }
    const TypeInfo* declared = field->FieldType();
    return AbstractOrInterface(declared) || (declared->IsListOrArray() && AbstractOrInterface(declared->ElementType()));
}

} // namespace Mirvalen::Serialization::Json
