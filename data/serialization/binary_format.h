// The binary object-graph format of the data containers' Binary texts: its element ids, member kinds, limits and
// error type. Writer: member_tree.h; reader: binary_reader.h; both in one call: binary_graph.h.
//
//   // given: struct Records { std::vector<int> values; }; Records records; struct { ElementId element; } header;
//   std::vector<std::uint8_t> bytes = BinaryGraph::Serialize(records);
//   auto back = BinaryGraph::Deserialize<Records>(bytes);   // throws BinaryFormatException on bad input
//   if (header.element == ElementId::Reference) ...
//
// Byte layout (all multi-byte values little-endian):
// - Stream: names table (Number count, then each name as a Text, in order of first use), types table (Number count,
//   then each module-qualified type name as a Text, in order of first use), then the root member, named "Root".
// - Number: a size byte, then the value: 0 -> the value 0, nothing follows; 1 -> u8 (1..255); 2 -> i16 (-32768..-1
//   and 256..32767); 4 -> i32 (everything else).
// - Text: byte 0 for a missing or empty text; otherwise byte 1, the UTF-8 length as a 7-bit varint (low group first,
//   high bit set while more follow), then the bytes.
// - Member: element id (u8), name index (Number), type index (Number), then the body:
//   Null: nothing. Simple: the value. Reference: the referenced id (Number).
//   Complex: member list. Collection: element type index, member list, item list.
//   Dictionary: key type index, value type index, member list, pair list.
//   SingleArray: element type index, lower bound, item list. MultiArray: element type index, dimension list
//   (count, then length and lower bound each), indexed-item list (count, then an index list and a member each).
//   "WithId" elements put the object's id (Number) right after the header.
//   The type index names the value's run-time type, or the absent type when that is the type expected there (the
//   field's declared type, the element, key or value type); the root always names its type.
// - Member list: count (at most 32767), then members. Item list: count, then members. Pair list: count, then key
//   member and value member for each pair.
// - Simple values: bool and (s)byte one byte, char and (u)short 2, (u)int and enumerations 4, (u)long 8, float and
//   double IEEE 754, DateTime and TimeSpan their 64-bit tick count, string its UTF-8 length (varint) and bytes.
// - Object ids count from 1 over every non-null, non-simple value in the order the writer first meets it (the root
//   is 1); a value met more than once is written in full with a "WithId" element at its first occurrence and as a
//   Reference to its id afterwards. Identity is the object's address, never value equality.
//
// The choices this format makes where its description leaves them open, frozen by golden-byte tests:
// 1. Module names: the registry's module of each type ("mscorlib" for numbers, text, lists and dictionaries,
//    "Mirvalen.Data" for the data records, "Core" for the value holders).
// 2. The property record's members, in this order: "Key", "RequestDataContainerKey", "LoadingDataContainerKey",
//    "property" (the holder, with its run-time type), "version".
// 3. The presence byte: every Simple body starts with byte 1; a string follows it as varint length and bytes, without
//    a Text flag of its own. A reader meets byte 0 as a missing value and leaves the field at its default.
// 4. The absent name (of items and of pairs) is an entry of the names table of its own, written as a missing Text,
//    as the absent type is in the types table.
// One rule goes beyond the description: a Simple member that is a field always carries its type, even when it is the
// field's declared type. Without it a reader cannot measure, and so cannot skip, the value of a field that its type no
// longer has; the whole stored container would become unreadable after a field is removed.
#pragma once

#include <cstdint>

#include "core/exception_types.h"

namespace Mirvalen::Data::Serialization {

enum class BinarySerializationMode : std::uint8_t { SizeOptimized = 0, Burst = 1 };

enum class MemberArt : std::uint8_t {
    Unknown = 0,
    Simple = 1,
    Complex = 2,
    Collection = 3,
    Dictionary = 4,
    SingleDimensionalArray = 5,
    MultiDimensionalArray = 6,
    Null = 7,
    Reference = 8,
};

enum class ElementId : std::uint8_t {
    Collection = 1,
    ComplexObject = 2,
    Dictionary = 3,
    MultiArray = 4,
    Null = 5,
    SimpleObject = 6,
    SingleArray = 7,
    ComplexObjectWithId = 8,
    Reference = 9,
    CollectionWithId = 10,
    DictionaryWithId = 11,
    SingleArrayWithId = 12,
    MultiArrayWithId = 13,
};

inline constexpr const char* RootName = "Root";
inline constexpr int MaxMembersPerObject = 32767;
// Deepest nesting of members, on writing and on reading; deeper graphs are refused instead of exhausting the stack.
inline constexpr int MaxDepth = 64;

// Raised for graphs the format cannot hold and for bytes that are not a valid stream of it.
class BinaryFormatException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Mirvalen::Data::Serialization
