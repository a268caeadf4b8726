// UTF-8 helpers for the JSON reader and writer. Text is held as UTF-8; the document rules (white space, escapes)
// speak of characters, which these helpers decode where the rules need them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Mirvalen::Serialization::Json::Internal {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Decodes the character starting at `position` into `codePoint`; answers its length in bytes, or 0 when the bytes
// there are not well-formed UTF-8 (overlong forms, surrogates and truncated sequences included).
inline std::size_t DecodeUtf8(std::string_view text, std::size_t position, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[position + i]); };
    const std::size_t left = text.size() - position;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (left < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (length == 4 && (value < 0x10000 || value > 0x10FFFF))) {
        return 0;
    }
    codePoint = value;
    return length;
}

// Length of the ill-formed bytes at `position` that one U+FFFD stands for: the longest start of a well-formed
// sequence found there (its "maximal subpart"), or the one byte when no sequence can start with it. Call it only where
// DecodeUtf8 answers 0.
inline std::size_t IllFormedUtf8Length(std::string_view text, std::size_t position)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    std::size_t taken = 1;
    for (; taken < length && position + taken < text.size(); ++taken) {
        const auto next = static_cast<unsigned char>(text[position + taken]);
        if (next < low || next > high) break;
        low = 0x80;
        high = 0xBF;
    }
    return taken;
}

inline void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Puts into `replaced` the text with each maximal ill-formed part replaced by U+FFFD; answers false (and leaves
// `replaced` alone) when the text is all well-formed.
inline bool ReplaceIllFormedUtf8(std::string_view text, std::string& replaced)
{
    std::size_t at = 0;
    char32_t codePoint;
    while (at < text.size()) {
        const std::size_t length = static_cast<unsigned char>(text[at]) < 0x80 ? 1 : DecodeUtf8(text, at, codePoint);
        if (length == 0) break;
        at += length;
    }
    if (at == text.size()) return false;
    replaced.assign(text.substr(0, at));
    while (at < text.size()) {
        const std::size_t length = DecodeUtf8(text, at, codePoint);
        if (length == 0) {
            AppendUtf8(replaced, ReplacementCharacter);
            at += IllFormedUtf8Length(text, at);
        } else {
            replaced.append(text, at, length);
            at += length;
        }
    }
    return true;
}

// The platform's white-space test: the Unicode space, line and paragraph separators plus U+0009-U+000D and U+0085.
// (U+001C-U+001F are not white space here.)
inline bool IsWhiteSpace(char32_t c)
{
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length in bytes of the white-space character at `position`, or 0 when there is none.
inline std::size_t WhiteSpaceLength(std::string_view text, std::size_t position)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) return (lead == ' ' || (lead >= 0x09 && lead <= 0x0D)) ? 1 : 0;
    // Every non-ASCII white-space character starts with one of these bytes.
    if (lead != 0xC2 && lead != 0xE1 && lead != 0xE2 && lead != 0xE3) return 0;
    char32_t c;
    const std::size_t length = DecodeUtf8(text, position, c);
    return length != 0 && IsWhiteSpace(c) ? length : 0;
}

// Moves `position` back to the first byte of the character it lies in.
inline std::size_t CharacterStart(std::string_view text, std::size_t position)
{
    while (position > 0 && position < text.size() && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) {
        --position;
    }
    return position;
}

} // namespace Mirvalen::Serialization::Json::Internal
