// FormerlyKnownAsSupportingTypeNameConverter: how the binary format names types. A type is written as its
// module-qualified name without version, culture and key parts ("Mirvalen.Data.PropertyData, Mirvalen.Data"), made
// once per type; a name is read back through the registry with former names included, so data stored under a name a
// type has since left behind still loads.
//
//   // given: const Reflection::TypeInfo* type;
//   FormerlyKnownAsSupportingTypeNameConverter& converter = FormerlyKnownAsSupportingTypeNameConverter::Shared();
//   std::string name = converter.ConvertToTypeName(type);           // "" for no type
//   const Reflection::TypeInfo* back = converter.ConvertToType(name);   // null for an unknown name
//
// Shared() is the one converter of the process, the one the binary serializer uses. Any thread: the worker that
// writes a graph's bytes names its types here too.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/reflection/type_info.h"

namespace Mirvalen::Data::Serialization {

class FormerlyKnownAsSupportingTypeNameConverter {
public:
    static FormerlyKnownAsSupportingTypeNameConverter& Shared();

    std::string ConvertToTypeName(const Reflection::TypeInfo* type);
    // Null for an empty or unknown name, and for a malformed generic name (never raised: stored data is outside input).
    const Reflection::TypeInfo* ConvertToType(std::string_view typeName) const;

private:
    struct Written {
        // The parts the written name is made of: a registry made afresh (tests) may place another type at the same
        // address, and its name must not be answered with the old one's.
        std::string fullName;
        std::string moduleName;
        std::string name;
    };

    std::mutex mutex;
    std::unordered_map<const Reflection::TypeInfo*, Written> cache;
};

} // namespace Mirvalen::Data::Serialization
