// Base64: the standard alphabet with padding, as the Binary texts of the data containers are stored.
//
//   // given: std::vector<std::uint8_t> bytes; void Report(const char* problem);
//   std::string text = Base64::Encode(bytes);                // "Zm9vYg=="
//   std::optional<std::vector<std::uint8_t>> back = Base64::Decode(text);
//   if (!back) Report("not Base64");
//
// Decoding is strict: the length must be a multiple of four, padding only at the end, no other characters (stored
// text that does not decode is unreadable data, not something to guess at). Pure; safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Mirvalen::Data {

struct Base64 {
    static std::string Encode(std::span<const std::uint8_t> bytes);
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

} // namespace Mirvalen::Data
