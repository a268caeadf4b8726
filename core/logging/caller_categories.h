// CallerCategories: the categories of a message, derived from the method that logged it — the dotted prefixes of
// its namespace, type and method, or the type's simple name alone for a type outside any namespace.
//
//   // in void Mirvalen::Assets::AssetsService::LoadResource(const std::string&):
//   auto categories = CallerCategories::Of(std::source_location::current());
//   // -> Mirvalen, Mirvalen.Assets, Mirvalen.Assets.AssetsService, Mirvalen.Assets.AssetsService.LoadResource
//
// The caller is read from the compiler's function signature: template arguments are dropped, a lambda counts as the
// method it is written in, and the last two scopes before the method are taken as its type and namespace (so a
// free function Mirvalen::Assets::Load counts as method Load of a type Assets). A function outside any type, or in
// the logging classes themselves, has no categories. Safe from any thread; each signature is parsed once.
#pragma once

#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace Mirvalen::FilteredLogger {

// Shared, immutable list of categories; null stands for "none".
using CategoryList = std::shared_ptr<const std::vector<std::string>>;

class CallerCategories {
public:
    static CategoryList Of(const std::source_location& caller);

    // The categories of a function signature as the compiler spells it; not cached.
    static CategoryList Parse(std::string_view functionName);
};

} // namespace Mirvalen::FilteredLogger
