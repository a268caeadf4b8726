// Type-name texts: the module-qualified and generic forms that stored data holds, and the lookup of such a name in
// the registry (what the language runtime's own type lookup would do).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Mirvalen::Reflection {
class TypeInfo;
class TypeRegistry;
} // namespace Mirvalen::Reflection

namespace Mirvalen::Reflection::Internal {

// Deepest generic nesting a name may have; deeper names from data resolve to nothing instead of recursing on.
constexpr int MaxTypeNameDepth = 16;

std::string_view Trim(std::string_view text);
// Position of the last comma outside square brackets, or npos.
std::size_t LastTopLevelComma(std::string_view name);
// Position of the first comma outside square brackets, or npos.
std::size_t FirstTopLevelComma(std::string_view name);
// "Ns.G`1, Mod" + "`1[[A, M]]" -> "Ns.G`1[[A, M]], Mod".
std::string CreateGenericTypeName(std::string_view nameWithModule, std::string_view genericArgs);
// Resolves "Name", "Name, Module", "Name[]" and "Def`N[[Arg, Mod],...]" against registered types (modules are
// checked when given); arrays of registered types are made on request. nullptr when not found.
const TypeInfo* LookUpTypeName(TypeRegistry& registry, std::string_view typeName, int depth = 0);

} // namespace Mirvalen::Reflection::Internal
