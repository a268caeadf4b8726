// The values the binary object-graph format stores that the rest of the system has no type for: the 128-bit decimal
// number, the 16-byte identifier, the byte array, the type object and the arrays of one and of several dimensions.
// Each is registered under the name stored data use ("System.Decimal, mscorlib", "System.Int32[,], mscorlib", ...).
// Decimal, Guid, ByteArray and TypeObject are simple values; SingleArray<E> and MultiArray<E> are arrays of a
// registered element type, which a module registers once per element type it stores (C++ lists stay collections).
//
//   RegisterArrayType<int>(registry);                 // "System.Int32[]"
//   RegisterMultiArrayType<int>(registry, 2);         // "System.Int32[,]"
//   MultiArray<int> grid{{2, 3}, {0, 0}, {1, 2, 3, 4, 5, 6}};   // row-major, last index fastest
//   Decimal minusOneAndAHalf{150, 0, 0, 0x80020000u};
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/reflection/type_registry.h"

namespace Mirvalen::Data::Serialization {

// A decimal number as its four 32-bit parts: the low, middle and high words of the 96-bit magnitude, and the flags
// (bits 16 to 23 the scale, bit 31 the sign). Only carried, never computed with.
struct Decimal {
    std::uint32_t low = 0;
    std::uint32_t middle = 0;
    std::uint32_t high = 0;
    std::uint32_t flags = 0;
    bool operator==(const Decimal&) const = default;
};

// An identifier in its 16-byte array form.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};
    bool operator==(const Guid&) const = default;
};

struct ByteArray {
    std::vector<std::uint8_t> bytes;
    bool operator==(const ByteArray&) const = default;
};

// A type as a value; none reads as a missing value.
struct TypeObject {
    const Reflection::TypeInfo* type = nullptr;
    bool operator==(const TypeObject&) const = default;
};

// Marks a registered array type and gives its rank.
struct ArrayShapeAttribute {
    int rank = 1;
};

template <typename E>
struct SingleArray {
    std::int32_t lowerBound = 0;
    std::vector<E> items;
    bool operator==(const SingleArray&) const = default;
};

// Items in row-major order (the last index fastest); lengths and lowerBounds have one entry per dimension.
template <typename E>
struct MultiArray {
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    std::vector<E> items;
    bool operator==(const MultiArray&) const = default;
};

// Registers Decimal, Guid, ByteArray and TypeObject. Once per registry, before any array type.
void RegisterBinaryValueTypes(Reflection::TypeRegistry& registry);

// What kind of simple value a registered type holds for the binary format.
enum class SimpleKind : std::uint8_t { None, Scalar, Decimal, Guid, ByteArray, TypeObject };
SimpleKind SimpleKindOf(const Reflection::TypeInfo* type);
// The rank of a registered array type; 0 for any other type.
int ArrayRank(const Reflection::TypeInfo* type);

template <typename E>
const Reflection::TypeInfo* RegisterArrayType(Reflection::TypeRegistry& registry)
{
    const Reflection::TypeInfo* element = registry.TypeOf<typename Reflection::Internal::Declared<E>::type>();
    if (!element) throw Reflection::RegistrationError("the element type of an array is not registered");
    std::string name = element->FullName();
    name += "[]";
    return registry.Class<SingleArray<E>>(std::move(name), element->ModuleName())
        .Attribute(ArrayShapeAttribute{1})
        .template Field<&SingleArray<E>::lowerBound>("lowerBound")
        .template Field<&SingleArray<E>::items>("items")
        .Type();
}

template <typename E>
const Reflection::TypeInfo* RegisterMultiArrayType(Reflection::TypeRegistry& registry, int rank)
{
    const Reflection::TypeInfo* element = registry.TypeOf<typename Reflection::Internal::Declared<E>::type>();
    if (!element) throw Reflection::RegistrationError("the element type of an array is not registered");
    if (rank < 2) throw Reflection::RegistrationError("a multi-dimensional array has two dimensions or more");
    std::string name = element->FullName(); // appended piecewise: GCC 12 at -O2 warns falsely on a + b + c here
    name += '[';
    name.append(static_cast<std::size_t>(rank - 1), ',');
    name += ']';
    return registry.Class<MultiArray<E>>(std::move(name), element->ModuleName())
        .Attribute(ArrayShapeAttribute{rank})
        .template Field<&MultiArray<E>::lengths>("lengths")
        .template Field<&MultiArray<E>::lowerBounds>("lowerBounds")
        .template Field<&MultiArray<E>::items>("items")
        .Type();
}

} // namespace Mirvalen::Data::Serialization
