#include "core/logging/caller_categories.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace Mirvalen::FilteredLogger {
namespace {

// The full names of the logging front and logger: their own lines are not attributed to them.
constexpr std::string_view logClassName = "Mirvalen.Log";
constexpr std::string_view loggerClassName = "Mirvalen.FilteredLogger.Logger";

bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the keyword "operator" starts at `at`, as a word of its own.
bool IsOperatorKeyword(std::string_view text, std::size_t at)
{
    static constexpr std::string_view keyword = "operator";
    if (text.compare(at, keyword.size(), keyword) != 0) return false;
    const std::size_t after = at + keyword.size();
    return (at == 0 || !IsIdentifierChar(text[at - 1])) && (after >= text.size() || !IsIdentifierChar(text[after]));
}

struct Signature {
    std::string_view qualifiedName;  // up to the method's own name, e.g. "Mirvalen::Assets::AssetsService::"
    std::string_view method;         // the method's name, e.g. "LoadResource" or "operator()"
};

// Splits "void Mirvalen::A::B::Method(int) const [with T = int]" into the scope "Mirvalen::A::B::" and "Method".
Signature Split(std::string_view text)
{
    if (const std::size_t with = text.rfind(" [with "); with != std::string_view::npos) text = text.substr(0, with);

    // The parameter list opens at the first '(' outside template brackets; whatever follows (const, a lambda's own
    // signature) belongs to the enclosing method. An operator's symbol may itself hold brackets and parentheses.
    std::size_t nameEnd = std::string_view::npos;
    std::size_t operatorAt = std::string_view::npos;
    int angle = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'o' && angle == 0 && IsOperatorKeyword(text, i)) {
            operatorAt = i;
            std::size_t symbol = i + 8;
            if (text.substr(symbol, 2) == "()") symbol += 2;
            nameEnd = text.find('(', symbol);
            break;
        }
        if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == '(' && angle == 0) {
            // "void (* Get())(int)": a function returning a function pointer; not attributed.
            if (i + 1 < text.size() && (text[i + 1] == '*' || text[i + 1] == '&')) return {};
            nameEnd = i;
            break;
        }
    }
    if (nameEnd == std::string_view::npos) return {};  // a lambda outside any function, or no signature at all

    // The name starts after the last space outside template brackets (the return type and "static" come before).
    const std::size_t scanEnd = operatorAt != std::string_view::npos ? operatorAt : nameEnd;
    std::size_t nameStart = 0;
    angle = 0;
    for (std::size_t i = scanEnd; i-- > 0;) {
        const char c = text[i];
        if (c == '>') ++angle;
        else if (c == '<' && angle > 0) --angle;
        else if (c == ' ' && angle == 0) {
            nameStart = i + 1;
            break;
        }
    }
    const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
    if (operatorAt != std::string_view::npos) {
        const std::size_t scopeLength = operatorAt - nameStart;
        return {name.substr(0, scopeLength), name.substr(scopeLength)};
    }
    angle = 0;
    std::size_t lastScope = std::string_view::npos;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++angle;
        else if (name[i] == '>' && angle > 0) --angle;
        else if (angle == 0 && name[i] == ':' && name[i + 1] == ':') lastScope = i;
    }
    if (lastScope == std::string_view::npos) return {{}, name};
    return {name.substr(0, lastScope + 2), name.substr(lastScope + 2)};
}

// "Mirvalen::List<T>::" -> {"Mirvalen", "List"}; anonymous namespaces are left out.
std::vector<std::string> Scopes(std::string_view scope)
{
    std::vector<std::string> parts;
    int angle = 0;
    std::size_t start = 0;
    auto flush = [&](std::size_t end) {
        std::string_view part = scope.substr(start, end - start);
        if (const std::size_t bracket = part.find('<'); bracket != std::string_view::npos && bracket > 0)
            part = part.substr(0, bracket);
        if (!part.empty() && part.front() != '{' && part.front() != '<' && part.front() != '(')
            parts.emplace_back(part);
    };
    for (std::size_t i = 0; i + 1 < scope.size(); ++i) {
        if (scope[i] == '<') ++angle;
        else if (scope[i] == '>' && angle > 0) --angle;
        else if (angle == 0 && scope[i] == ':' && scope[i + 1] == ':') {
            flush(i);
            start = i + 2;
            ++i;
        }
    }
    return parts;
}

std::string_view WithoutTemplateArguments(std::string_view method)
{
    if (method.starts_with("operator")) return method;
    const std::size_t bracket = method.find('<');
    return bracket == std::string_view::npos ? method : method.substr(0, bracket);
}

} // namespace

CategoryList CallerCategories::Parse(std::string_view functionName)
{
    const Signature signature = Split(functionName);
    std::vector<std::string> scopes = Scopes(signature.qualifiedName);
    const std::string_view method = WithoutTemplateArguments(signature.method);
    if (scopes.empty() || method.empty()) return nullptr;  // no declaring type

    const std::string type = scopes.back();
    scopes.pop_back();
    std::string fullType;
    for (const auto& part : scopes) fullType += part + ".";
    fullType += type;
    if (fullType == logClassName || fullType == loggerClassName) return nullptr;

    auto categories = std::make_shared<std::vector<std::string>>();
    if (scopes.empty()) {
        categories->push_back(type);
        return categories;
    }
    std::string prefix;
    for (const auto& part : scopes) {
        prefix += prefix.empty() ? part : "." + part;
        categories->push_back(prefix);
    }
    categories->push_back(prefix + "." + type);
    categories->push_back(prefix + "." + type + "." + std::string(method));
    return categories;
}

CategoryList CallerCategories::Of(const std::source_location& caller)
{
    // function_name() points at one static string per function, so the pointer is a cheap, exact key.
    static std::mutex mutex;
    static std::unordered_map<const char*, CategoryList> cache;
    const char* name = caller.function_name();
    {
        std::lock_guard lock(mutex);
        if (auto found = cache.find(name); found != cache.end()) return found->second;
    }
    CategoryList parsed = Parse(name);
    std::lock_guard lock(mutex);
    return cache.emplace(name, std::move(parsed)).first->second;
}

} // namespace Mirvalen::FilteredLogger
