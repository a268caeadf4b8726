// Inflating gzip data (the packed configuration resource). Bounded, so a damaged or hostile stream cannot exhaust
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Mirvalen::Internal {

inline constexpr std::size_t MaxInflatedSize = 64u * 1024u * 1024u;

// The decompressed bytes, or none when the data is not a complete gzip stream or inflates beyond `limit`.
std::optional<std::string> GunzipToString(std::span<const std::uint8_t> data, std::size_t limit = MaxInflatedSize);

} // namespace Mirvalen::Internal
