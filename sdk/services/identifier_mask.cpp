/*
 * Keeps up to four characters, but at most half, before four asterisks: "abcde" gives "ab****" and
 * "a" gives "****".
 */
#include "sdk/services/identifier_mask.h"

#include <algorithm>

namespace Mirvalen::Advertisements {

std::string MaskIdentifier(std::string_view identifier)
{
    if (identifier.empty()) return {};
    const std::size_t shown = std::min<std::size_t>(4, identifier.size() / 2);
    std::string masked(identifier.substr(0, shown));
    masked += "****";
    return masked;
}

} // namespace Mirvalen::Advertisements
