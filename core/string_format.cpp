/*
 * Scans a format text once from left to right, copying literal stretches and handing each item to
 * AppendItem, which parses it and writes its value. A single position is passed by reference
 * through the helpers, and each leaves it just past what it consumed. Values go straight into the
 * caller's string and are padded afterwards, because their length is known only once they are
 * written. An exception midway therefore leaves the text appended so far in that string.
 */
#include "core/string_format.h"

namespace Mirvalen::Utility {
namespace {

constexpr int ItemLimit = 1'000'000; // bound on indexes and widths, so a text cannot ask for a huge padding

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs at least one digit at `pos`. The limit is tested after each digit, so `number` never gets
// past 9,999,999 before the throw and cannot overflow an int.
int ReadNumber(std::string_view format, std::size_t& pos)
{
    if (pos >= format.size() || !IsDigit(format[pos])) throw FormatException::InvalidFormat();
    int number = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        number = number * 10 + (format[pos++] - '0');
        if (number >= ItemLimit) throw FormatException::InvalidFormat();
    }
    return number;
}

void SkipBlanks(std::string_view format, std::size_t& pos)
{
    while (pos < format.size() && format[pos] == ' ') ++pos;
}

// Writes a lead byte that tells the sequence length, then six bits per following byte. For U+00E9,
// 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD; // a lone surrogate has no UTF-8 form
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// One "{...}" item starting at `pos` (just past the "{"); leaves `pos` past its "}".
void AppendItem(std::string& out, std::string_view format, std::size_t& pos, std::span<const FormatArg> args)
{
    // No blanks are skipped before the index, so "{ 0}" is an error, as is "{-1}".
    const auto index = static_cast<std::size_t>(ReadNumber(format, pos));
    SkipBlanks(format, pos);
    int width = 0;
    bool leftAlign = false;
    if (pos < format.size() && format[pos] == ',') {
        ++pos;
        SkipBlanks(format, pos);
        // The minus must stand directly before the digits: "{0,- 4}" fails in ReadNumber.
        if (pos < format.size() && format[pos] == '-') {
            leftAlign = true;
            ++pos;
        }
        width = ReadNumber(format, pos);
        SkipBlanks(format, pos);
    }
    std::string_view itemFormat;
    if (pos < format.size() && format[pos] == ':') {
        // The first "}" ends the item, so a doubled brace is no escape inside a format. Blanks in
        // it are kept.
        const auto start = ++pos;
        while (pos < format.size() && format[pos] != '}') {
            if (format[pos] == '{') throw FormatException::InvalidFormat();
            ++pos;
        }
        itemFormat = format.substr(start, pos - start);
    }
    // Catches both a text that ends inside the item and stray characters, as in "{0 x}".
    if (pos >= format.size() || format[pos] != '}') throw FormatException::InvalidFormat();
    ++pos;
    // Tested only after the whole item has been parsed, so a malformed item reports its form even
    // when its index is also too high.
    if (index >= args.size()) throw FormatException::IndexOutOfRange();

    // An offset and not a pointer, because appending may move the string's storage. With width 5
    // and the value "ab" the length is 2, so three blanks go after it or are inserted at `start`.
    // A value longer than the width is not cut.
    const auto start = out.size();
    args[index].AppendTo(out, itemFormat);
    const auto length = Utf16Length(std::string_view(out).substr(start));
    if (static_cast<std::size_t>(width) > length) {
        const auto padding = static_cast<std::size_t>(width) - length;
        if (leftAlign)
            out.append(padding, ' ');
        else
            out.insert(start, padding, ' ');
    }
}

} // namespace

// Stored as UTF-8 text, so a format specifier is ignored for a character as it is for a string.
FormatArg::FormatArg(char32_t character)
{
    std::string text;
    AppendUtf8(text, character);
    value = std::move(text);
}

void FormatArg::AppendTo(std::string& out, std::string_view format) const
{
    struct Visitor {
        std::string& out;
        std::string_view format;
        // Writes nothing, but AppendItem still pads the empty text to the item's width.
        void operator()(std::monostate) const {}
        void operator()(bool flag) const { out.append(flag ? "True" : "False"); }
        // `bits` holds a signed number sign-extended to 64 bits, so the cast restores its negative
        // value. The original width goes along so that hexadecimal can keep to it: a 16-bit -2 is
        // written as FFFE.
        void operator()(const Integer& number) const
        {
            if (number.isSigned)
                Internal::AppendInteger(out, static_cast<std::int64_t>(number.bits), number.bitWidth, format);
            else
                Internal::AppendInteger(out, number.bits, number.bitWidth, format);
        }
        void operator()(float number) const { Internal::AppendFloating(out, number, format); }
        void operator()(double number) const { Internal::AppendFloating(out, number, format); }
        void operator()(const std::string& text) const { out.append(text); }
    };
    std::visit(Visitor{out, format}, value);
}

void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args)
{
    std::size_t pos = 0;
    while (pos < format.size()) {
        const auto brace = format.find_first_of("{}", pos);
        out.append(format.substr(pos, brace == std::string_view::npos ? std::string_view::npos : brace - pos));
        if (brace == std::string_view::npos) return;
        pos = brace + 1;
        // For "{{{0}}}" with the value 1, the first two braces give "{", the third opens the item,
        // the item takes its own "}", and the last two give "}", which makes "{1}". A single "{"
        // at the end of the text reaches AppendItem and fails there for want of an index.
        const bool doubled = pos < format.size() && format[pos] == format[brace];
        if (doubled) {
            out.push_back(format[brace]);
            ++pos;
        } else if (format[brace] == '}') {
            throw FormatException::InvalidFormat();
        } else {
            AppendItem(out, format, pos, args);
        }
    }
}

std::size_t Utf16Length(std::string_view text)
{
    std::size_t length = 0;
    // The bytes must be unsigned: where char is signed, those from 0x80 up would be negative and
    // the test for four-byte sequences would never hold.
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++length; // each sequence start is one unit
        if (c >= 0xF0) ++length;          // and a four-byte sequence is a surrogate pair
    }
    return length;
}

} // namespace Mirvalen::Utility
