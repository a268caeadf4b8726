// Whether a relative path stays inside the root it is joined to: not absolute, no ".." segment.
#pragma once

#include <string_view>

namespace Mirvalen::Utility::Internal {

inline bool StaysInsideRoot(std::string_view relativePath)
{
    if (relativePath.starts_with('/')) return false;
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        if (relativePath.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        relativePath.remove_prefix(slash + 1);
    }
    return true;
}

} // namespace Mirvalen::Utility::Internal
