// The writer's escaping, shared by Json::Escape and the compact writer.
#pragma once

#include <string>
#include <string_view>

namespace Mirvalen::Serialization::Json::Internal {

// Appends `text` with the double quote, the backslash, the control characters and the invisible format characters
// escaped (see Json::Escape).
void AppendEscaped(std::string& out, std::string_view text);

// Appends `text` escaped and in double quotes.
inline void AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    AppendEscaped(out, text);
    out.push_back('"');
}

} // namespace Mirvalen::Serialization::Json::Internal
