// JsonUtility: text-level helpers shared by the JSON reader, writer and object serializer.
//
//   using namespace Mirvalen::Serialization::Json;
//   JsonUtility::IsValidJsonNumber("1.50");                  // true; "01", "1." and ".5" are not numbers
//   std::string text = JsonUtility::PrettyPrintJson("{\"a\":1}");   // "{\n\t\"a\": 1\n}"
//
// A namespace rather than a class: the object serializer adds its own JsonUtility helpers in its own header.
#pragma once

#include <string>
#include <string_view>

namespace Mirvalen::Serialization::Json::JsonUtility {

// Re-indents compact JSON text: a line break after every "{", "[" and comma and before every "}" and "]" outside
// strings, one tab per depth, one space after each colon. Characters inside strings are copied unchanged.
std::string PrettyPrintJson(std::string_view text);

// Whether `text` is exactly a JSON number: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
// Inline: the reader asks it of every unquoted value.
inline bool IsValidJsonNumber(std::string_view text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    if (i >= n) return false;
    if (text[i] == '0') {
        ++i;
    } else if (text[i] >= '1' && text[i] <= '9') {
        while (i < n && isDigit(text[i])) ++i;
    } else {
        return false;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (i >= n || !isDigit(text[i])) return false;
        while (i < n && isDigit(text[i])) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (i >= n || !isDigit(text[i])) return false;
        while (i < n && isDigit(text[i])) ++i;
    }
    return i == n;
}


} // namespace Mirvalen::Serialization::Json::JsonUtility
