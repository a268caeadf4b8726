// BinaryGraph: the binary object-graph format in one call each way, for registered types.
//
//   // given: struct Records { std::vector<int> values; }; Records records;
//   std::vector<std::uint8_t> bytes = BinaryGraph::Serialize(records);
//   std::shared_ptr<Records> back = BinaryGraph::Deserialize<Records>(bytes);
//   // both throw BinaryFormatException; see binary_format.h for the layout
//
// Serialize walks the objects on the calling thread; to write the bytes elsewhere, build the member tree here and
// pass it to WriteMemberTree (member_tree.h) on the other thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/reflection/type_registry.h"
#include "data/serialization/binary_reader.h"
#include "data/serialization/member_tree.h"

namespace Mirvalen::Data::Serialization {

struct BinaryGraph {
    template <typename T>
    static std::vector<std::uint8_t> Serialize(const T& value)
    {
        const Reflection::ObjectRef root = Reflection::RefOf(value);
        if (!root) throw BinaryFormatException("The type of the written data is not registered.");
        return WriteMemberTree(BuildMemberTree(root));
    }

    template <typename T>
    static std::shared_ptr<T> Deserialize(std::span<const std::uint8_t> bytes)
    {
        const Reflection::TypeInfo* expected = Reflection::TypeRegistry::Current().TypeOf<T>();
        ReadObject read = ReadObjectGraph(bytes, expected);
        return std::shared_ptr<T>(read.object, static_cast<T*>(read.type->UpcastTo(read.object.get(), expected)));
    }
};

} // namespace Mirvalen::Data::Serialization
