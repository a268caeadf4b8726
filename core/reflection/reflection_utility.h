// ReflectionUtility: the framework's one way of turning a type name into a type, and a type into instances or
// related types. Every configured or stored type name goes through GetTypeIncludingFormerNames, which accepts full
// names, module-qualified names (version, culture and token removed), generic instances, arrays and former names.
//
//   // given: std::string configuredName; const TypeInfo* serviceBase; void Start(const TypeInfo* type);
//   const TypeInfo* type = ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Data.Data");  // DataService
//   auto service = ReflectionUtility::CreateInstance<ICoreService>(configuredName);  // null unless it is one
//   for (const TypeInfo* found : ReflectionUtility::GetInheritingTypes(serviceBase)) Start(found);
//
// Works on TypeRegistry::Current(). Main thread, like the registration it reads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/type_registry.h"

namespace Mirvalen::Utility {

using Reflection::FieldInfo;
using Reflection::TypeInfo;

struct ReflectionUtility {
    static std::vector<const TypeInfo*> GetAllTypes();
    // Registry lookup by exact full name, then the module-qualified and generic name forms; nullptr when unknown.
    static const TypeInfo* GetType(std::string_view fullName);
    static bool TryGetType(std::string_view fullName, const TypeInfo*& type);
    // Removes ", Version=a.b.c.d", ", Culture=..." and ", PublicKeyToken=..." parts, everywhere in the name.
    static std::string StripAssemblyFullyQualifiedTypeName(std::string_view typeName);
    // The resolution used for every configured or stored type name. An unknown name gives nullptr without a log;
    // a generic instance name without a module that names no type is an error through Exceptions::Throw.
    static const TypeInfo* GetTypeIncludingFormerNames(std::string_view typeName);

    // Maps previousName to the type's current name. The same pair again is a no-op; a previous name that already
    // maps to another type is an ArgumentException through Exceptions::Throw.
    static void AddFormerTypeName(const TypeInfo* type, std::string previousName);
    static void AddFormerTypeName(std::string_view currentTypeName, std::string previousName);

    // A new default instance (the most derived object), or null for an unknown name or a null type. A type that
    // cannot be created throws TypeCreationException.
    static std::shared_ptr<void> CreateInstance(std::string_view typeFullName);
    static std::shared_ptr<void> CreateInstance(const TypeInfo* type);
    // The checked form for names from configuration or data: null (with an error log) unless the named type is
    // registered and derives from Base.
    template <typename Base>
    static std::shared_ptr<Base> CreateInstance(std::string_view typeFullName)
    {
        const TypeInfo* base = Reflection::TypeRegistry::Current().TypeOf<Base>();
        const TypeInfo* type = GetTypeIncludingFormerNames(typeFullName);
        if (!type) return nullptr;
        if (!base || !type->IsAssignableTo(base)) {
            LogNotDerived(typeFullName, base);
            return nullptr;
        }
        std::shared_ptr<void> created = type->Create();
        return std::shared_ptr<Base>(created, static_cast<Base*>(type->UpcastTo(created.get(), base)));
    }

    // Null for a null, reference or void type; otherwise a default instance of the value type.
    static std::shared_ptr<void> GetDefaultValue(const TypeInfo* type);

    // Every registered type (or every type of `customModule`) that derives from or implements baseType, in registry
    // order; abstract types and interfaces only when asked, baseType itself only with includeBaseType.
    static std::vector<const TypeInfo*> GetInheritingTypes(const TypeInfo* baseType, bool includeAbstract = false,
                                                           bool includeInterfaces = false,
                                                           std::string_view customModule = {},
                                                           const std::vector<const TypeInfo*>& excludingDerivingFrom = {},
                                                           bool includeBaseType = false);
    static bool InheritsOrImplements(const TypeInfo* checkedType, const TypeInfo* baseType);

    // The type's own fields, then its base type's, and so on to the root.
    static std::vector<const FieldInfo*> GetAllFieldsForType(const TypeInfo* type);
    static bool IsListOrArray(const TypeInfo* type);
    static const TypeInfo* GetArrayTypeElementType(const TypeInfo* type);
    static bool IsDictionary(const TypeInfo* type);
    // Describes a dictionary's values: its FieldType() is the value type.
    static const FieldInfo* GetDictionaryValueFieldInfo(const TypeInfo* type);

    // The parts of name resolution, exposed for the serializer and for tests.
    static std::vector<std::string> ParseGenericArguments(std::string_view text);

private:
    static const TypeInfo* Resolve(std::string_view typeName, int depth);
    static const TypeInfo* TryGetFormerType(std::string_view fullTypeName, std::string_view moduleName, int depth);
    static const TypeInfo* TryMappingGenericType(std::string_view definitionWithModule, std::string_view genericArgs,
                                                 int depth);
    static void LogNotDerived(std::string_view typeName, const TypeInfo* base);
};

} // namespace Mirvalen::Utility
