/*
 * Turns type names into registered types, and types into instances, related types and fields. A
 * name passes through Resolve, which tries the registry first, then TryGetFormerType for renamed
 * types, which in turn uses TryMappingGenericType to resolve each generic argument and send the
 * rebuilt name through Resolve again. A depth counter travels along these calls and ends the
 * recursion. The shared state is the current TypeRegistry, so types and former names have to be
 * registered before names that depend on them are resolved.
 */
#include "core/reflection/reflection_utility.h"

#include <regex>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/reflection/internal/type_name.h"

namespace Mirvalen::Utility {

using Reflection::TypeKind;
using Reflection::TypeRegistry;
namespace TypeNames = Reflection::Internal;

namespace {

// Fetched anew on each use, so no reference to an earlier current registry is kept.
TypeRegistry& Registry() { return TypeRegistry::Current(); }

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

std::vector<const TypeInfo*> ReflectionUtility::GetAllTypes()
{
    return Registry().AllTypes();
}

const TypeInfo* ReflectionUtility::GetType(std::string_view fullName)
{
    // An exact match spares the parsing below.
    if (const TypeInfo* found = Registry().Find(fullName)) return found;
    return TypeNames::LookUpTypeName(Registry(), fullName);
}

bool ReflectionUtility::TryGetType(std::string_view fullName, const TypeInfo*& type)
{
    // The output is overwritten on failure too: an unknown name leaves it null.
    type = GetType(fullName);
    return type != nullptr;
}

std::string ReflectionUtility::StripAssemblyFullyQualifiedTypeName(std::string_view typeName)
{
    // The dots are deliberately unescaped: stored names were stripped by this very pattern.
    static const std::regex versionParts(R"(, ((Culture|PublicKeyToken)=\w*)|(, Version=\d+.\d+.\d+.\d+))");
    if (typeName.find('=') == std::string_view::npos) return std::string(typeName);
    return std::regex_replace(std::string(typeName), versionParts, "");
}

const TypeInfo* ReflectionUtility::GetTypeIncludingFormerNames(std::string_view typeName)
{
    return Resolve(typeName, 0);
}

// The rebuilt form of a generic name can equal the name that came in, for instance when its
// definition is known but the instance is not. The depth limit is what stops that cycle.
const TypeInfo* ReflectionUtility::Resolve(std::string_view typeName, int depth)
{
    if (typeName.empty() || depth > TypeNames::MaxTypeNameDepth) return nullptr;
    const std::string stripped = StripAssemblyFullyQualifiedTypeName(typeName);
    // Brackets are ignored here, so "G`1[[A, M]]" splits into "G`1[[A" and "M]]". That does no
    // harm: the lookup below takes the whole typeName, and names ending in "]]" never reach
    // TryGetFormerType, which relies on these parts.
    const std::size_t comma = stripped.rfind(',');
    std::string_view module;
    std::string_view namePart = stripped;
    if (comma != std::string::npos && comma >= 1) {
        module = TypeNames::Trim(std::string_view(stripped).substr(comma + 1));
        namePart = std::string_view(stripped).substr(0, comma);
    }
    const bool isOpenGeneric = EndsWith(stripped, "]]");

    // The lookup with a module carries the depth on; GetType starts again from zero.
    const TypeInfo* type = module.empty() ? GetType(typeName) : TypeNames::LookUpTypeName(Registry(), typeName, depth);
    if (!type && !isOpenGeneric) type = TryGetFormerType(namePart, module, depth);
    if (!type && isOpenGeneric) {
        Exceptions::Throw(Exception("Invalid type name exception for type '" + std::string(typeName) +
                                    "'. Generic types names are required to have assembly name specified"));
    }
    return type;
}

// Searches by definition alone: "Old.G`1[[A, M]]" with module "M" gives the key "Old.G, M". A
// generic type's former name therefore has to be registered without its arity to be found here.
const TypeInfo* ReflectionUtility::TryGetFormerType(std::string_view fullTypeName, std::string_view moduleName,
                                                    int depth)
{
    const bool isArray = EndsWith(fullTypeName, "[]");
    if (isArray) fullTypeName.remove_suffix(2);
    const std::size_t tick = fullTypeName.find('`');
    const std::string_view definition = fullTypeName.substr(0, tick);
    const std::string_view genericArgs = tick == std::string_view::npos ? "" : fullTypeName.substr(tick);
    std::string key(definition);
    if (!moduleName.empty()) key += ", " + std::string(moduleName);

    std::string newName = Registry().FindFormerName(key);
    if (newName.empty()) {
        // Without a mapping for the definition, its arguments may still be renamed types, so a
        // generic name gets another attempt.
        if (genericArgs.empty()) return nullptr;
        return TryMappingGenericType(key, genericArgs, depth);
    }
    if (!genericArgs.empty()) newName = TypeNames::CreateGenericTypeName(newName, genericArgs);
    if (isArray) {
        // The brackets belong to the name, not the module: "New, M" becomes "New[], M".
        const std::size_t at = TypeNames::LastTopLevelComma(newName);
        newName.insert(at == std::string::npos ? newName.size() : at, "[]");
    }
    const bool hasModule = TypeNames::LastTopLevelComma(newName) != std::string::npos;
    const TypeInfo* type = hasModule ? TypeNames::LookUpTypeName(Registry(), newName, depth) : GetType(newName);
    if (type) return type;
    // The definition was renamed, but its arguments may carry former names as well. The arguments
    // already in newName are cut off again when the name is rebuilt.
    if (!genericArgs.empty()) return TryMappingGenericType(newName, genericArgs, depth);
    // A former name mapped to a type this build does not hold: a fault of the mapping, not of the data.
    Log::Error("Former type name '" + key + "' maps to unknown type '" + newName + "'");
    return nullptr;
}

// Replaces each argument by the current name of the type it resolves to, then resolves the result.
// With Old renamed to New, "G, M" and "`1[[Old, M]]" give "G`1[[New, M]], M".
const TypeInfo* ReflectionUtility::TryMappingGenericType(std::string_view definitionWithModule,
                                                         std::string_view genericArgs, int depth)
{
    const std::vector<std::string> arguments = ParseGenericArguments(genericArgs);
    // Arguments need double brackets: "`1[A]" yields none and ends here.
    if (arguments.empty()) {
        Log::Error("Invalid generic arguments format for type '" + std::string(definitionWithModule) +
                   "'. Passed arguments string was: '" + std::string(genericArgs) + "'");
        return nullptr;
    }
    std::string list;
    for (const std::string& argument : arguments) {
        // Goes through Resolve, so former names and nested generics work inside arguments too.
        const TypeInfo* resolved = Resolve(argument, depth + 1);
        if (!resolved) {
            Log::Error("Unknown type '" + argument + "' while resolving generic type.");
            return nullptr;
        }
        if (!list.empty()) list += ',';
        list += '[' + StripAssemblyFullyQualifiedTypeName(resolved->ModuleQualifiedName()) + ']';
    }
    // Appended piecewise: "`" + std::to_string(...) draws a false -Wrestrict from GCC 12 at -O2.
    std::string arity("`");
    // The arity comes from the number of parsed arguments, not from the digits in the incoming
    // text.
    arity.append(std::to_string(arguments.size())).append("[").append(list).append("]");
    const std::string rebuilt = TypeNames::CreateGenericTypeName(definitionWithModule, arity);
    return Resolve(rebuilt, depth + 1);
}

// Collects the text found inside the second bracket level. "`2[[A, M],[B`1[[C, M]], M]]" gives "A,
// M" and "B`1[[C, M]], M": deeper brackets are copied as part of the argument, while the arity and
// the separating comma lie outside and are dropped. An argument whose bracket is not closed is
// left out.
std::vector<std::string> ReflectionUtility::ParseGenericArguments(std::string_view text)
{
    std::vector<std::string> result;
    std::string current;
    bool hasCurrent = false;
    int depth = 0;
    for (const char c : text) {
        if (c == '[') {
            ++depth;
            if (depth == 2) {
                current.clear();
                hasCurrent = true;
            } else if (depth > 2 && hasCurrent) {
                current += c;
            }
        } else if (c == ']') {
            if (hasCurrent && depth == 2) {
                result.push_back(current);
                hasCurrent = false;
            } else if (hasCurrent && depth > 2) {
                current += c;
            } else if (depth >= 2) {
                Log::ErrorFormat("'{0}' is not a valid generic arguments format.", std::string(text));
            }
            // Lowered after the tests, which need the level of the bracket being closed.
            --depth;
        } else if (hasCurrent) {
            current += c;
        }
    }
    return result;
}

void ReflectionUtility::AddFormerTypeName(const TypeInfo* type, std::string previousName)
{
    if (!type) return;
    AddFormerTypeName(type->ModuleQualifiedName(), std::move(previousName));
}

void ReflectionUtility::AddFormerTypeName(std::string_view currentTypeName, std::string previousName)
{
    // Version parts are removed from the current name, while previousName is passed on as given.
    // It should have the form that TryGetFormerType asks for, such as "Ns.Old, M".
    const std::string current = StripAssemblyFullyQualifiedTypeName(currentTypeName);
    if (Registry().AddFormerName(previousName, current) == TypeRegistry::FormerNameResult::Conflict) {
        Exceptions::Throw(ArgumentException("An item with the same key has already been added. Key: " + previousName));
    }
}

std::shared_ptr<void> ReflectionUtility::CreateInstance(std::string_view typeFullName)
{
    // An unknown name resolves to null, which the overload below answers with null.
    return CreateInstance(GetTypeIncludingFormerNames(typeFullName));
}

std::shared_ptr<void> ReflectionUtility::CreateInstance(const TypeInfo* type)
{
    return type ? type->Create() : nullptr;
}

// A null base means that the requested C++ type is itself not registered, hence the substitute
// wording.
void ReflectionUtility::LogNotDerived(std::string_view typeName, const TypeInfo* base)
{
    Log::Error("Type '" + std::string(typeName) + "' is not a " + (base ? base->FullName() : "registered type") +
               "; no instance is created");
}

std::shared_ptr<void> ReflectionUtility::GetDefaultValue(const TypeInfo* type)
{
    if (!type) return nullptr;
    // Comes before the value-type test, so an open generic reference type is reported as well
    // instead of giving null.
    if (type->ContainsGenericParameters()) {
        Exceptions::Throw(ArgumentException("The supplied value type <" + type->FullName() +
                                            "> contains generic parameters, so the default value cannot be retrieved"));
        return nullptr;
    }
    if (!type->IsValueType()) return nullptr;
    try {
        return type->Create();
    } catch (const std::exception& error) {
        // Any standard exception from creation, TypeCreationException included, is reported as an
        // ArgumentException that keeps the original message.
        Exceptions::Throw(ArgumentException("The default value of the supplied value type <" + type->FullName() +
                                            "> cannot be created: '" + error.what() + "'"));
        return nullptr;
    }
}

// A null baseType gives an empty list, because no candidate inherits from null.
std::vector<const TypeInfo*> ReflectionUtility::GetInheritingTypes(const TypeInfo* baseType, bool includeAbstract,
                                                                   bool includeInterfaces, std::string_view customModule,
                                                                   const std::vector<const TypeInfo*>& excludingDerivingFrom,
                                                                   bool includeBaseType)
{
    std::vector<const TypeInfo*> result;
    const auto candidates = customModule.empty() ? Registry().AllTypes() : Registry().TypesOfModule(customModule);
    for (const TypeInfo* candidate : candidates) {
        // The base type itself is asked for by includeBaseType alone, abstract or not.
        if (candidate == baseType) {
            if (!includeBaseType) continue;
        } else {
            if (candidate->IsAbstract() && !includeAbstract) continue;
            if (candidate->IsInterface() && !includeInterfaces) continue;
            if (!InheritsOrImplements(candidate, baseType)) continue;
        }
        bool excluded = false;
        for (const TypeInfo* exclusion : excludingDerivingFrom) {
            // An exclusion removes the type itself and whatever derives from it, and it applies to
            // baseType too. Null entries have no effect.
            excluded = excluded || candidate == exclusion || InheritsOrImplements(candidate, exclusion);
        }
        if (!excluded) result.push_back(candidate);
    }
    return result;
}

bool ReflectionUtility::InheritsOrImplements(const TypeInfo* checkedType, const TypeInfo* baseType)
{
    if (!checkedType || !baseType) return false;
    // An ordinary base is a plain assignability test. A generic definition needs the walk below:
    // for a class D deriving from an instance of G`1, the first step looks at D and the second
    // finds that its base has G`1 as definition.
    if (baseType->Kind() != TypeKind::GenericDefinition) return checkedType->IsAssignableTo(baseType);
    for (const TypeInfo* type = checkedType; type; type = type->BaseType()) {
        if (type->GenericDefinition() == baseType || type->IsAssignableTo(baseType)) return true;
    }
    return false;
}

// For a type with fields d1 and d2 whose base has b1, the result is d1, d2, b1. The pointers refer
// to the field entries of the types themselves, and a null type gives an empty list.
std::vector<const FieldInfo*> ReflectionUtility::GetAllFieldsForType(const TypeInfo* type)
{
    std::vector<const FieldInfo*> fields;
    for (; type; type = type->BaseType()) {
        for (const FieldInfo& field : type->Fields()) fields.push_back(&field);
    }
    return fields;
}

bool ReflectionUtility::IsListOrArray(const TypeInfo* type)
{
    return type && type->IsListOrArray();
}

const TypeInfo* ReflectionUtility::GetArrayTypeElementType(const TypeInfo* type)
{
    // IsListOrArray is false for null, so a null type ends in the same error as a type of the
    // wrong kind.
    if (!IsListOrArray(type)) {
        Exceptions::Throw(ArgumentException("Give type is not an array type"));
        return nullptr;
    }
    return type->ElementType();
}

bool ReflectionUtility::IsDictionary(const TypeInfo* type)
{
    return type && type->IsDictionary();
}

const FieldInfo* ReflectionUtility::GetDictionaryValueFieldInfo(const TypeInfo* type)
{
    if (!IsDictionary(type)) {
        Exceptions::Throw(ArgumentException("Give type is not an dictionary type"));
        return nullptr;
    }
    // The address refers to the type's own slot description, so the caller must not delete it.
    return &type->ElementSlot();
}

} // namespace Mirvalen::Utility
