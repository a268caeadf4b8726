// The in-memory form of stored settings shared by the store and its database file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace Platform::Internal {

// One key holds one value of one type; the variant index is the stored type code (0 int, 1 float, 2 string).
using StoredValue = std::variant<int, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using StoredValueMap = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;

} // namespace Platform::Internal
