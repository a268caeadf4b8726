// For tests: walks every creatable class and struct of a registry, checking that its field descriptors are complete
// (the described members, base parts and vtable pointers account for the whole object, leaving only padding) and
// that a default instance round-trips through JSON to the same text and, where the type has ==, an equal object.
//
//   // given: std::ostream& ADD_FAILURE();
//   RegisterServiceTypes(registry);  Data::RegisterDataTypes(registry);
//   for (const std::string& failure : TestSupport::WalkRegisteredTypes(registry)) ADD_FAILURE() << failure;
//   // a member without a descriptor reads: "Ns.Type: 4 bytes at offset 8 are not described"
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/json/serializer/internal/json_type_marker.h"
#include "core/json/serializer/json_objects.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Serialization::Json::TestSupport {

namespace Internal {

struct Range {
    std::size_t begin, end, alignment;
};

// The byte ranges of `object` that described members and vtable pointers cover, walking bases and interfaces.
inline void CollectRanges(Reflection::ObjectRef object, const Reflection::TypeInfo* part, const char* base,
                          std::vector<Range>& ranges)
{
    const char* start = static_cast<const char*>(object.type->UpcastTo(object.pointer, part));
    if (part->Ops().isPolymorphic && part->Ops().size >= sizeof(void*)) {
        const auto offset = static_cast<std::size_t>(start - base);
        ranges.push_back({offset, offset + sizeof(void*), alignof(void*)});
    }
    for (const Reflection::FieldInfo& field : part->Fields()) {
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(field.Storage(object)) - base);
        ranges.push_back({offset, offset + field.StorageSize(), field.StorageAlignment()});
    }
    if (part->BaseType()) CollectRanges(object, part->BaseType(), base, ranges);
    for (const auto& link : part->Interfaces()) CollectRanges(object, link.type, base, ranges);
}

inline void CheckLayout(Reflection::ObjectRef object, std::vector<std::string>& failures)
{
    std::vector<Range> ranges;
    CollectRanges(object, object.type, static_cast<const char*>(object.pointer), ranges);
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    ranges.push_back({object.type->Ops().size, object.type->Ops().size, object.type->Ops().alignment});
    std::size_t covered = 0;
    for (const Range& range : ranges) {
        // A gap is padding only when it is smaller than the alignment of what follows it.
        if (range.begin > covered && range.begin - covered >= range.alignment) {
            failures.push_back(object.type->FullName() + ": " + std::to_string(range.begin - covered) +
                               " bytes at offset " + std::to_string(covered) + " are not described");
        }
        covered = std::max(covered, range.end);
    }
}

} // namespace Internal

inline std::vector<std::string> WalkRegisteredTypes(Reflection::TypeRegistry& registry)
{
    std::vector<std::string> failures;
    for (const Reflection::TypeInfo* type : registry.AllTypes()) {
        const bool record = type->Kind() == Reflection::TypeKind::Class || type->Kind() == Reflection::TypeKind::Struct;
        if (!record || !type->CanCreate() || IsExactlyPropertyTree(type)) continue;
        const std::shared_ptr<void> original = type->Create();
        const Reflection::ObjectRef ref{original.get(), type};
        Internal::CheckLayout(ref, failures);
        const std::string text = SerializeToString(ref);
        const DeserializedObject read = DeserializeObjectFromString(type, text);
        if (!read || read.type != type) {
            failures.push_back(type->FullName() + ": " + text + " does not read back");
            continue;
        }
        const std::string again = SerializeToString(Reflection::ObjectRef{read.object.get(), read.type});
        if (again != text) failures.push_back(type->FullName() + ": " + text + " reads back as " + again);
        if (type->Ops().equals && !type->Ops().equals(original.get(), read.object.get())) {
            failures.push_back(type->FullName() + ": " + text + " reads back as a different object");
        }
    }
    return failures;
}

} // namespace Mirvalen::Serialization::Json::TestSupport
