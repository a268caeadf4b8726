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
    try {
        return ReflectionUtility::GetTypeIncludingFormerNames(typeName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace Mirvalen::Data::Serialization
