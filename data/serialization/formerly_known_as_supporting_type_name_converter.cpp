#include "data/serialization/formerly_known_as_supporting_type_name_converter.h"

#include <exception>

#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Data::Serialization {

using Utility::ReflectionUtility;

FormerlyKnownAsSupportingTypeNameConverter& FormerlyKnownAsSupportingTypeNameConverter::Shared()
{
    static FormerlyKnownAsSupportingTypeNameConverter converter;
    return converter;
}

std::string FormerlyKnownAsSupportingTypeNameConverter::ConvertToTypeName(const Reflection::TypeInfo* type)
{
    if (!type) return {};
    std::lock_guard lock(mutex);
    Written& written = cache[type];
    if (written.name.empty() || written.fullName != type->FullName() || written.moduleName != type->ModuleName()) {
        written = {type->FullName(), type->ModuleName(),
                   ReflectionUtility::StripAssemblyFullyQualifiedTypeName(type->ModuleQualifiedName())};
    }
    return written.name;
}

const Reflection::TypeInfo* FormerlyKnownAsSupportingTypeNameConverter::ConvertToType(std::string_view typeName) const
{
    const Reflection::TypeInfo* type = nullptr;
    try {
        type = ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (type && type->Kind() != Reflection::TypeKind::Array) return type;
    // An array's name resolves to the registry's description of arrays, which holds nothing, and a name of several
    // dimensions to nothing; the array types registered for storage go by their exact full name.
    auto& registry = Reflection::TypeRegistry::Current();
    if (type) {
        // Also when the element was found under a former name.
        const Reflection::TypeInfo* current = registry.Find(type->FullName());
        return current && current->Kind() != Reflection::TypeKind::Array ? current : type;
    }
    const std::size_t end = typeName.rfind(']');
    if (end == std::string_view::npos) return type;
    const std::string stripped = ReflectionUtility::StripAssemblyFullyQualifiedTypeName(typeName.substr(0, end + 1));
    const Reflection::TypeInfo* registered = registry.Find(stripped);
    return registered && registered->Kind() != Reflection::TypeKind::Array ? registered : nullptr;
}

} // namespace Mirvalen::Data::Serialization
