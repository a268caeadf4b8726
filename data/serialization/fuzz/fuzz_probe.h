// FuzzProbe: a record with one nullable field of every value kind the binary reader reads, so that fuzzing reaches
// each kind's reader (the data containers' own records hold only a few simple types). Seeds in corpus/ set one field
// each ("kind_*"); the container records have seeds of their own ("record_*").
//
//   Fuzz::RegisterFuzzProbe(registry);
//   Fuzz::FuzzProbe probe;
//   probe.guid = Guid{};   // every other field stays null and is written as a Null member
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/reflection/date_time.h"
#include "core/reflection/ordered_dictionary.h"
#include "core/reflection/type_registry.h"
#include "data/serialization/binary_values.h"

namespace Mirvalen::Data::Serialization::Fuzz {

enum class Tint { Red = 1, Blue = 7 };

struct FuzzProbe {
    virtual ~FuzzProbe() = default;
    std::optional<bool> boolean;
    std::optional<char16_t> character;
    std::optional<std::int8_t> signedByte;
    std::optional<std::uint8_t> byte;
    std::optional<std::int16_t> shortNumber;
    std::optional<std::uint16_t> unsignedShort;
    std::optional<std::int32_t> integer;
    std::optional<std::uint32_t> unsignedInteger;
    std::optional<std::int64_t> longNumber;
    std::optional<std::uint64_t> unsignedLong;
    std::optional<float> single;
    std::optional<double> doubleNumber;
    std::optional<std::string> text;
    std::optional<Reflection::DateTime> date;
    std::optional<Reflection::TimeSpan> span;
    std::optional<Tint> tint;
    std::optional<Decimal> decimalNumber;
    std::optional<Guid> guid;
    std::optional<ByteArray> bytes;
    std::optional<TypeObject> type;
    std::shared_ptr<std::vector<std::int32_t>> list;
    std::shared_ptr<Reflection::OrderedDictionary<std::string, std::int32_t>> map;
    std::shared_ptr<SingleArray<std::int32_t>> array;
    std::shared_ptr<MultiArray<std::int32_t>> grid;
    std::shared_ptr<FuzzProbe> next; // shared objects, references and cycles
};

inline void RegisterFuzzProbe(Reflection::TypeRegistry& registry)
{
    registry.Enum<Tint>("Fuzz.Tint", "Fuzz").Member("Red", Tint::Red).Member("Blue", Tint::Blue);
    RegisterArrayType<std::int32_t>(registry);
    RegisterMultiArrayType<std::int32_t>(registry, 2);
    registry.Class<FuzzProbe>("Fuzz.FuzzProbe", "Fuzz")
        .Field<&FuzzProbe::boolean>("boolean")
        .Field<&FuzzProbe::character>("character")
        .Field<&FuzzProbe::signedByte>("signedByte")
        .Field<&FuzzProbe::byte>("byte")
        .Field<&FuzzProbe::shortNumber>("shortNumber")
        .Field<&FuzzProbe::unsignedShort>("unsignedShort")
        .Field<&FuzzProbe::integer>("integer")
        .Field<&FuzzProbe::unsignedInteger>("unsignedInteger")
        .Field<&FuzzProbe::longNumber>("longNumber")
        .Field<&FuzzProbe::unsignedLong>("unsignedLong")
        .Field<&FuzzProbe::single>("single")
        .Field<&FuzzProbe::doubleNumber>("doubleNumber")
        .Field<&FuzzProbe::text>("text")
        .Field<&FuzzProbe::date>("date")
        .Field<&FuzzProbe::span>("span")
        .Field<&FuzzProbe::tint>("tint")
        .Field<&FuzzProbe::decimalNumber>("decimalNumber")
        .Field<&FuzzProbe::guid>("guid")
        .Field<&FuzzProbe::bytes>("bytes")
        .Field<&FuzzProbe::type>("type")
        .Field<&FuzzProbe::list>("list")
        .Field<&FuzzProbe::map>("map")
        .Field<&FuzzProbe::array>("array")
        .Field<&FuzzProbe::grid>("grid")
        .Field<&FuzzProbe::next>("next");
}

} // namespace Mirvalen::Data::Serialization::Fuzz
