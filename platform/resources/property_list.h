// PropertyList: reads a property-list document (XML or binary) whose root is a dictionary into text values, the way
// the SDK's local configuration is compared: texts as they are, booleans "True"/"False", integers in decimal and
// reals in their shortest round-trip form, invariantly. Values of other kinds (arrays, dictionaries, dates, data)
// are left out.
//
//   // given: std::string document;
//   std::optional<Platform::PropertyList::Dictionary> values = Platform::PropertyList::ReadDictionary(document);
//   if (values) Use(values->size());
//
// A document that does not parse, or whose root is not a dictionary, reads as none. Keys keep the document's order.
// Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::PropertyList {

using Dictionary = std::vector<std::pair<std::string, std::string>>;

std::optional<Dictionary> ReadDictionary(std::string_view document);

} // namespace Platform::PropertyList
