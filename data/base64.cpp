/*
 * Turns bytes into padded Base64 text and back, refusing malformed text as a whole instead of
 * returning part of it. Both directions pass through a 24-bit group: three bytes on one side, four
 * 6-bit alphabet indexes on the other. The decode table is built from the alphabet at compile
 * time, so the two cannot disagree.
 */
#include "data/base64.h"

#include <array>

namespace Mirvalen::Data {

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t Invalid = -1;

constexpr std::array<std::int8_t, 256> MakeDecodeTable()
{
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table) entry = Invalid;
    // The cast keeps the index within 0 to 255 where char is signed.
    for (std::size_t i = 0; i < Alphabet.size(); ++i) table[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> DecodeTable = MakeDecodeTable();

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Adding to i avoids size() - 3, which would wrap around for inputs shorter than three bytes.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += Alphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // Eight bits fill two characters, the second ending in four zero bits: "f" (0x66) gives
    // indexes 25 and 32, so "Zg==".
    if (rest == 1) {
        const std::uint32_t group = bytes[i] << 16;
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += "==";
    } else if (rest == 2) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += Alphabet[(group >> 6) & 63];
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text)
{
    // Empty text passes and decodes to an empty vector, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only in the last two places of the last group, and nothing but padding after it.
                if (!last || j < 2) return std::nullopt;
                ++padding;
                // Padding still shifts, so the real bytes keep their places: "Zg==" gives
                // 0x660000, and only the top byte is stored.
                group <<= 6;
                continue;
            }
            const std::int8_t value = DecodeTable[static_cast<unsigned char>(c)];
            if (value == Invalid || padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

} // namespace Mirvalen::Data
