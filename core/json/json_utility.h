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
bool IsValidJsonNumber(std::string_view text);

} // namespace Mirvalen::Serialization::Json::JsonUtility
