/*
 * Looks up and replaces header fields by linear search, comparing names without letter case.
 */
#include "core/web/http_headers.h"

#include <algorithm>
#include <cctype>

namespace Mirvalen::Web {

bool HeaderNamesEqual(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void HttpHeaders::Set(std::string name, std::string value)
{
    auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return HeaderNamesEqual(f.first, name); });
    if (it == fields.end()) {
        Add(std::move(name), std::move(value));
    } else {
        // Later fields of the same name stay, but Find returns the first.
        it->second = std::move(value);
    }
}

std::optional<std::string> HttpHeaders::Find(std::string_view name) const
{
    for (const auto& [key, value] : fields) {
        if (HeaderNamesEqual(key, name)) return value;
    }
    return std::nullopt;
}

} // namespace Mirvalen::Web
