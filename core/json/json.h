// Json: the facade through which the system reads and writes JSON text. Its functions live directly in namespace
// Mirvalen::Serialization::Json; the object forms (SerializeToString, DeserializeFromString, ...) are added to the
// same namespace by the object serializer's own header.
//
//   using namespace Mirvalen::Serialization;
//   auto tree = Json::GetPropertyTreeFromJson(R"({"a":1,"b":[1,2]})");
//   std::string text = Json::GetJsonFromPropertyTree(*tree, /*prettyPrint=*/true);
//
// Every function here is stateless and may run on any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/json/invalid_json_format_exception.h"
#include "core/json/json_property.h"
#include "core/json/property_tree.h"

namespace Mirvalen::Serialization::Json {

// Reads `input` into a tree; empty text gives an empty tree, and a leading UTF-8 byte-order mark is skipped. Raises
// InvalidJsonFormatException for malformed text.
std::shared_ptr<PropertyTree> GetPropertyTreeFromJson(std::string_view input);

// Writes `tree` compactly, or indented with tabs when `prettyPrint` is true.
std::string GetJsonFromPropertyTree(const PropertyTree& tree, bool prettyPrint = false);

// The text between two double quotes (not escaped).
std::string Enquote(std::string_view text);

// `text` with the double quote and the backslash preceded by a backslash; backspace, tab, line feed, form feed and
// carriage return as \b \t \n \f \r; other control characters (U+0000-U+001F, U+007F-U+009F) and the invisible
// format characters (U+00AD, U+0600-U+0604, U+070F, U+17B4-U+17B5, U+200C-U+200F, U+2028-U+202F, U+2060-U+206F,
// U+FEFF, U+FFF0-U+FFFF) as \u and four lower-case hexadecimal digits. Everything else, the slash included, is kept.
std::string Escape(std::string_view text);

} // namespace Mirvalen::Serialization::Json
