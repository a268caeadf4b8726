/*
 * Takes type-name text apart and resolves it against a TypeRegistry. LookUpTypeName drives the
 * work: it strips version parts, cuts off the module, then treats the rest as an array, a generic
 * instance or a plain name, calling itself for element types and arguments. Trim and the comma
 * searches hand back views or positions in the caller's text, while CreateGenericTypeName builds a
 * new string.
 */
#include "core/reflection/internal/type_name.h"

#include <vector>

#include "core/reflection/type_registry.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::Reflection::Internal {

namespace {

// Splits "[[A, M],[B, M]]" or "[A,B]" into "A, M" and "B, M" (or "A" and "B"); false when brackets do not match.
bool SplitArguments(std::string_view list, std::vector<std::string_view>& arguments)
{
    if (list.size() < 2 || list.front() != '[' || list.back() != ']') return false;
    const std::string_view inner = list.substr(1, list.size() - 2);
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        // The index runs one past the end and reads a made-up comma there, so the last argument is
        // stored by the same branch as the others.
        const char c = i < inner.size() ? inner[i] : ',';
        if (c == '[') ++depth;
        if (c == ']' && --depth < 0) return false;
        if (c == ',' && depth == 0) {
            std::string_view argument = Trim(inner.substr(start, i - start));
            if (argument.size() >= 2 && argument.front() == '[' && argument.back() == ']') {
                argument = argument.substr(1, argument.size() - 2);
            }
            // Rejects "[]" and "[A,]", where nothing stands before a separator.
            if (argument.empty()) return false;
            arguments.push_back(argument);
            start = i + 1;
        }
    }
    return depth == 0;
}

// In "G`1[[A, M]], Mod" the comma at 6 has depth 2 and is passed over; the one at 11 is found.
std::size_t TopLevelComma(std::string_view name, bool last)
{
    int depth = 0;
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '[') ++depth;
        else if (name[i] == ']') --depth;
        else if (name[i] == ',' && depth == 0) {
            found = i;
            if (!last) break;
        }
    }
    return found;
}

} // namespace

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t LastTopLevelComma(std::string_view name) { return TopLevelComma(name, true); }
std::size_t FirstTopLevelComma(std::string_view name) { return TopLevelComma(name, false); }

std::string CreateGenericTypeName(std::string_view nameWithModule, std::string_view genericArgs)
{
    const std::size_t comma = LastTopLevelComma(nameWithModule);
    std::string_view definition = comma == std::string_view::npos ? nameWithModule : nameWithModule.substr(0, comma);
    const std::string_view module = comma == std::string_view::npos ? "" : Trim(nameWithModule.substr(comma + 1));
    // Cutting at the backtick drops the old arity and any old arguments, since genericArgs brings
    // its own; otherwise "Ns.G`1" would become "Ns.G`1`1[[A, M]]".
    definition = Trim(definition.substr(0, definition.find('`')));
    std::string name(definition);
    name += genericArgs;
    if (!module.empty()) {
        name += ", ";
        name += module;
    }
    return name;
}

const TypeInfo* LookUpTypeName(TypeRegistry& registry, std::string_view typeName, int depth)
{
    if (depth > MaxTypeNameDepth) return nullptr;
    // text and module are views into this string, so it must live until the function returns.
    const std::string stripped = Utility::ReflectionUtility::StripAssemblyFullyQualifiedTypeName(typeName);
    std::string_view text = Trim(stripped);
    std::string_view module;
    if (const std::size_t comma = FirstTopLevelComma(text); comma != std::string_view::npos) {
        module = Trim(text.substr(comma + 1));
        // For "A, M, X" the module is "M"; whatever follows the second comma is dropped.
        module = Trim(module.substr(0, module.find(',')));
        text = Trim(text.substr(0, comma));
    }
    if (text.empty()) return nullptr;

    const TypeInfo* found = nullptr;
    // Tested before the generic branch, because "A[]" contains a bracket too. The module moves
    // onto the element: "A[], M" looks up "A, M", and the module check happens in that call.
    if (text.size() > 2 && text.substr(text.size() - 2) == "[]") {
        std::string element(text.substr(0, text.size() - 2));
        if (!module.empty()) element += ", " + std::string(module);
        return registry.ArrayOf(LookUpTypeName(registry, element, depth + 1));
    }
    if (const std::size_t bracket = text.find('['); bracket != std::string_view::npos) {
        const TypeInfo* definition = registry.Find(text.substr(0, bracket));
        std::vector<std::string_view> argumentNames;
        if (!definition || !SplitArguments(text.substr(bracket), argumentNames)) return nullptr;
        std::vector<const TypeInfo*> arguments;
        for (std::string_view argumentName : argumentNames) {
            const TypeInfo* argument = LookUpTypeName(registry, argumentName, depth + 1);
            // One unknown argument fails the whole name.
            if (!argument) return nullptr;
            arguments.push_back(argument);
        }
        found = registry.FindGenericInstance(definition, arguments);
    } else {
        found = registry.Find(text);
    }
    if (found && !module.empty() && found->ModuleName() != module) return nullptr;
    return found;
}

} // namespace Mirvalen::Reflection::Internal
