// ReadObjectGraph: reads a stream of the binary object-graph format (binary_format.h) back into new objects. Stored
// bytes are outside input, so the reader trusts nothing: type names resolve only through the type registry (former
// names included) and a value is created only when its type derives from the type declared where it is read; counts
// and lengths are checked against the bytes left before anything is allocated, nesting is bounded, and references may
// only name objects read before them. Values that do not fit their field, and fields the type no longer has, are
// skipped, so those fields keep their constructor defaults.
//
//   // given: struct Records { std::vector<int> values; }; std::vector<std::uint8_t> bytes;
//   ReadObject root = ReadObjectGraph(bytes, registry.TypeOf<Records>());
//   auto records = std::static_pointer_cast<Records>(root.object);
//   // BinaryFormatException for anything that is not a valid stream of a value of that type
//
// Pure: safe on any thread for bytes and objects that thread owns; the registry is only read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/reflection/type_info.h"
#include "data/serialization/binary_format.h"

namespace Mirvalen::Data::Serialization {

struct ReadObject {
    std::shared_ptr<void> object; // the most derived object
    const Reflection::TypeInfo* type = nullptr;
};

// The root must be an object (not a simple value) whose type derives from `expected`.
ReadObject ReadObjectGraph(std::span<const std::uint8_t> bytes, const Reflection::TypeInfo* expected);

} // namespace Mirvalen::Data::Serialization
