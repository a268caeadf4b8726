/*
 * Turns a parsed property list into ordered pairs of text. ReadDictionary hands the document to
 * libplist, holds the resulting tree in a Node, and walks the root's entries once. Text converts
 * one entry by its node type, with Number formatting the numeric ones, and an entry it answers
 * empty for is skipped. The tree has to outlive the walk, because the values visited belong to it.
 */
#include "platform/resources/property_list.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>

namespace Platform::PropertyList {

namespace {

// Freeing the root releases its whole tree, so child nodes must never be wrapped in a Node of
// their own.
struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

template <typename T>
std::string Number(T value)
{
    // 64 characters exceed the longest 64-bit integer (20) and the longest shortest-form double
    // (24), so the conversion cannot run out of room and its error code is not examined. to_chars
    // ignores the locale: 2.5 keeps its point everywhere.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> Text(plist_t value)
{
    switch (plist_get_node_type(value)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(value, &text);
        std::string result = text ? text : "";
        // The library hands out an allocated copy of the string, which the caller has to free once
        // it is copied.
        std::free(text);
        return result;
    }
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(value, &flag);
        return flag ? "True" : "False";
    }
    case PLIST_UINT: {
        std::uint64_t number = 0;
        plist_get_uint_val(value, &number);
        // The reader keeps negative integers in the same 64 bits.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            // For example, -3 is held as 18446744073709551613, above the signed maximum, and the
            // cast brings back -3.
            return Number(static_cast<std::int64_t>(number));
        }
        return Number(number);
    }
    case PLIST_REAL: {
        double number = 0.0;
        plist_get_real_val(value, &number);
        return Number(number);
    }
    default: return std::nullopt;
    }
}

} // namespace

std::optional<Dictionary> ReadDictionary(std::string_view document)
{
    // The parser takes a 32-bit length, so a longer document would be cut by the cast below.
    if (document.empty() || document.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(document.data(), static_cast<std::uint32_t>(document.size()), &parsed);
    const Node root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
    Dictionary values;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root.get(), &iterator);
    while (iterator) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iterator, &key, &value);
        // A null key is how the library signals that the entries have run out.
        if (!key) break;
        const std::string name = key;
        // The key is the caller's copy to free, while the value is borrowed from the tree and must
        // not be freed here.
        std::free(key);
        if (auto text = Text(value)) values.emplace_back(name, std::move(*text));
    }
    std::free(iterator);
    return values;
}

} // namespace Platform::PropertyList
