// JsonParser: the JSON text reader and the compact writer behind the Json facade.
//
//   std::size_t end = 0;
//   auto tree = JsonParser::ParseJsonToPropertyTree(R"({"a":[1,2]})", 0, end);
//   std::string text = JsonParser::GetJsonFromPropertyTree(*tree);   // {"a":[1,2]}
//
// The reader is one forward pass that keeps every scalar as text with its JSON kind (see JsonProperty). It is lenient
// where documents in the field rely on it:
// - an unquoted token that is neither a literal nor a number is kept as a string, after an error log;
// - an unquoted token ends at white space, and what follows it up to the next separator is dropped ("tru e" -> "tru");
// - a trailing comma in an object is accepted;
// - text that ends before the closing bracket yields the members completed so far (a member still being read is
//   dropped) and no error; `end` is then the length of the text.
// Malformed text raises InvalidJsonFormatException, and so do nesting deeper than MaxDepth and a text longer than
// 256 MB (the tree keeps positions in 32 bits). Repeated keys go through the tree's own key checks.
//
// Escapes follow UTF-16 rules over UTF-8 text: \uXXXX names a UTF-16 code unit, a surrogate pair written as two
// escapes becomes one character, and a lone surrogate (which has no UTF-8 form) becomes U+FFFD.
//
// Reader and writer keep no state between calls and may run on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/json/property_tree.h"

namespace Mirvalen::Serialization::Json::JsonParser {

// Deepest nesting of objects and arrays the reader accepts.
inline constexpr int MaxDepth = 256;

// Reads the object or array that starts at `start` (an array when the character before `start` is "["). `end` is set
// to the position of its closing bracket. Empty text, or a start at or past its end, gives an empty tree.
std::shared_ptr<PropertyTree> ParseJsonToPropertyTree(std::string_view json, std::size_t start, std::size_t& end);

// Writes `tree` compactly: no white space, each node's properties before its subtrees.
std::string GetJsonFromPropertyTree(const PropertyTree& tree);

} // namespace Mirvalen::Serialization::Json::JsonParser
