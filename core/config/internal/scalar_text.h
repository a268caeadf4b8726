// Parses configuration text into a scalar or enumeration value held in a field's storage, invariantly: numbers by
// the invariant number rules, booleans as "true"/"false" in any letter case, enumerations by member name or number.
#pragma once

#include <string_view>

#include "core/reflection/field_info.h"

namespace Mirvalen::Internal {

// Whether `type` (the slot's declared type) is read from a single text value.
bool IsScalarType(const Reflection::TypeInfo* type);

// Sets the value in `storage` (described by `slot`) from `text`; false, with the storage unchanged, when the text
// does not parse as the slot's type.
bool AssignScalar(const Reflection::FieldInfo& slot, void* storage, std::string_view text);

} // namespace Mirvalen::Internal
