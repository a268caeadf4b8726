/*
 * Registers the format's own value types and tells, from a registered type alone, how the format
 * treats it: as some kind of simple value, as an array of a given rank, or as neither.
 */
#include "data/serialization/binary_values.h"

namespace Mirvalen::Data::Serialization {

using Reflection::TypeInfo;
using Reflection::TypeKind;

void RegisterBinaryValueTypes(Reflection::TypeRegistry& registry)
{
    const std::string module(Reflection::TypeRegistry::SystemModule);
    registry.Struct<Decimal>("System.Decimal", module);
    registry.Struct<Guid>("System.Guid", module);
    registry.Class<ByteArray>("System.Byte[]", module);
    registry.Class<TypeObject>("System.Type", module);
}

SimpleKind SimpleKindOf(const TypeInfo* type)
{
    if (!type) return SimpleKind::None;
    switch (type->Kind()) {
    case TypeKind::Primitive:
    case TypeKind::String:
    case TypeKind::DateTime:
    case TypeKind::TimeSpan:
    case TypeKind::Enum: return SimpleKind::Scalar;
    default: break;
    }
    // These four are registered as plain classes and structs, so their kind does not set them
    // apart; the C++ type does.
    const std::type_index cppType = type->Ops().cppType;
    if (cppType == typeid(Decimal)) return SimpleKind::Decimal;
    if (cppType == typeid(Guid)) return SimpleKind::Guid;
    if (cppType == typeid(ByteArray)) return SimpleKind::ByteArray;
    if (cppType == typeid(TypeObject)) return SimpleKind::TypeObject;
    return SimpleKind::None;
}

int ArrayRank(const TypeInfo* type)
{
    // The rank comes from the attribute set at registration, so null or a type without it gives 0.
    const auto* shape = type ? type->Attributes().Get<ArrayShapeAttribute>() : nullptr;
    return shape ? shape->rank : 0;
}

} // namespace Mirvalen::Data::Serialization
