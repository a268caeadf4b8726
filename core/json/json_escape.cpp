#include "core/json/internal/json_escape.h"

#include <array>
#include <cstdint>

#include "core/json/internal/utf8.h"

namespace Mirvalen::Serialization::Json::Internal {

namespace {

// Per ASCII byte: 0 copies it, 'u' writes \u00xx, any other letter writes a backslash and that letter.
constexpr std::array<char, 128> AsciiEscapes = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    table[0x7F] = 'u';
    return table;
}();

// The non-ASCII characters that are written as \u escapes: C1 controls, soft hyphen, and the format and separator
// characters that would otherwise be invisible or break lines in the written text.
bool NeedsUnicodeEscape(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x600 && c <= 0x604) || c == 0x70F ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x200C && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF);
}

// Whether a character starting with this lead byte can be one of the escaped non-ASCII characters.
bool MayNeedUnicodeEscape(unsigned char lead)
{
    return lead == 0xC2 || lead == 0xD8 || lead == 0xDC || lead == 0xE1 || lead == 0xE2 || lead == 0xEF;
}

void AppendUnicodeEscape(std::string& out, char32_t c)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', Hex[(c >> 12) & 0xF], Hex[(c >> 8) & 0xF], Hex[(c >> 4) & 0xF], Hex[c & 0xF]};
    out.append(escape, sizeof escape);
}

} // namespace

void AppendEscaped(std::string& out, std::string_view text)
{
    std::size_t copied = 0; // start of the run not yet appended
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const char escape = AsciiEscapes[byte];
            if (escape == 0) {
                ++i;
                continue;
            }
            out.append(text, copied, i - copied);
            if (escape == 'u') {
                AppendUnicodeEscape(out, byte);
            } else {
                out.push_back('\\');
                out.push_back(escape);
            }
            copied = ++i;
            continue;
        }
        if (!MayNeedUnicodeEscape(byte)) {
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0) {
            ++i;
            continue;
        }
        if (NeedsUnicodeEscape(c)) {
            out.append(text, copied, i - copied);
            AppendUnicodeEscape(out, c);
            copied = i + length;
        }
        i += length;
    }
    out.append(text, copied, text.size() - copied);
}

} // namespace Mirvalen::Serialization::Json::Internal
