// The ASCII upper case of a switch's text, as the SDK compares remote and local switches ("true" is "TRUE").
#pragma once

#include <string>

namespace Quorvex::Tidewell::Internal {

inline std::string UpperInvariant(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

} // namespace Quorvex::Tidewell::Internal
