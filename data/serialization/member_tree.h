// MemberTree: an object graph turned into the members the binary format writes — a deep, self-contained copy of the
// values with their names, types and object ids. BuildMemberTree walks the live objects (on the thread that owns them,
// the main thread for data containers); WriteMemberTree turns the tree into bytes and touches nothing else, so it may
// run on a worker thread while the objects change.
//
//   // given: struct Records { std::vector<int> values; }; Records records;
//   MemberTree tree = BuildMemberTree(Reflection::RefOf(records));   // main thread
//   std::vector<std::uint8_t> bytes = WriteMemberTree(tree);          // any thread
//
// Both throw BinaryFormatException for graphs the format cannot hold ("Member cannot be filled. Member: {0}",
// "Unknown simple type: {0}", more than 32767 fields, nesting deeper than MaxDepth).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/reflection/date_time.h"
#include "core/reflection/field_info.h"
#include "core/reflection/type_info.h"
#include "data/serialization/binary_format.h"
#include "data/serialization/binary_values.h"

namespace Mirvalen::Data::Serialization {

// A type object's value: its written name; none for a missing type.
struct TypeName {
    std::optional<std::string> name;
};

using SimpleValue = std::variant<std::monostate, bool, char16_t, std::int8_t, std::uint8_t, std::int16_t,
                                 std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                                 double, std::string, Reflection::DateTime, Reflection::TimeSpan, Decimal, Guid,
                                 ByteArray, TypeName>;

struct Member {
    MemberArt art = MemberArt::Null;
    const std::string* name = nullptr;             // null: the absent name (items); points into the type registry
    const Reflection::TypeInfo* type = nullptr;    // null: the absent type (the expected one)
    int id = 0;                                    // the object's id; for a Reference the referenced id
    SimpleValue value;                             // Simple members
    const Reflection::TypeInfo* elementType = nullptr; // Collection, arrays: element type; Dictionary: value type
    const Reflection::TypeInfo* keyType = nullptr;     // Dictionary
    std::vector<Member> members;                   // the object's own fields
    std::vector<Member> items;                     // items, or keys and values in turn
    std::vector<std::int32_t> lengths;             // arrays: one per dimension (a single array: its item count)
    std::vector<std::int32_t> lowerBounds;         // arrays: one per dimension
};

struct MemberTree {
    Member root;
    // How often each object id was met (index 0 unused); 2 or more writes the object "with id".
    std::vector<std::uint32_t> occurrences{0};
};

MemberTree BuildMemberTree(Reflection::ObjectRef root);
std::vector<std::uint8_t> WriteMemberTree(const MemberTree& tree);

// Whether the registry's field is written: public or marked as serialized, and not marked as not serialized.
bool IsSerializedField(const Reflection::FieldInfo& field);

} // namespace Mirvalen::Data::Serialization
