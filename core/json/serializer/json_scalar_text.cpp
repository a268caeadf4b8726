/*
 * Converts single values between memory and text, choosing the rule from the runtime type. Write
 * and TryParse both ask for an enumeration first and then switch on the scalar kind, casting the
 * untyped pointer to the C++ type of that kind, so the caller must pass storage of exactly that
 * type. The helpers above them hold the grammars for characters, dates, time spans and
 * enumerations, while plain numbers go to the shared number parser. Parsing collects its parts in
 * locals and stores the result only once the whole text is accepted, so a failed parse leaves the
 * target as it was.
 */
#include "core/json/serializer/json_scalar_text.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "core/number_format.h"
#include "core/reflection/date_time.h"
#include "core/utility/number_parse.h"

namespace Mirvalen::Serialization::Json::ScalarText {

using Reflection::DateTime;
using Reflection::ScalarKind;
using Reflection::TimeSpan;
using Reflection::TypeInfo;
using Reflection::TypeKind;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Drops blanks at both ends by narrowing the view, without copying; the result points into the
// caller's text and is empty when the text is all blanks.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds only the letters A to Z, independent of locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// `out` is assigned only on success, which lets callers pass the final target directly.
template <typename I>
bool ParseInteger(std::string_view text, I& out)
{
    const auto parsed = Utility::ParseNumber<I>(text);
    if (parsed) out = *parsed;
    return parsed.has_value();
}

// One UTF-8 encoded character of the basic multilingual plane.
bool SingleUtf16Unit(std::string_view text, char16_t& out)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Below 0x80 a byte is the character itself; a lone byte from 0x80 up is no complete character
    // and falls through to false.
    if (text.size() == 1 && byte(0) < 0x80) {
        out = byte(0);
        return true;
    }
    // Two bytes carry 5 + 6 bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A result below 0x80 would
    // have fitted in one byte, so that overlong form is refused. `out` is already written by then
    // and counts only when the result is true.
    if (text.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80) {
        out = static_cast<char16_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
        return out >= 0x80;
    }
    // Three bytes carry 4 + 6 + 6 bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Values below
    // 0x800 belong to the shorter forms and are refused.
    if (text.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
        out = static_cast<char16_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
        return out >= 0x800;
    }
    // Empty text, several characters and four-byte sequences end here; the last would need two
    // UTF-16 units, which one char16_t cannot hold.
    return false;
}

// Writes the last two decimal digits, so 7 gives "07" and 123 gives "23". The value must not be
// negative, since the remainder would then lead to characters below '0'.
void AppendTwoDigits(std::string& out, std::int64_t value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// Builds the text from whole seconds; ticks below a second do not appear in it.
std::string WriteDateTime(const DateTime& value)
{
    int year, month, day, hour, minute, second;
    value.Split(year, month, day, hour, minute, second);
    std::string out = std::to_string(year);
    // Pads the year to four digits: 33 has two, so two zeros go in front and give "0033". The min
    // keeps the unsigned subtraction from wrapping when the year is longer than four digits.
    out.insert(0, 4 - std::min<std::size_t>(4, out.size()), '0');
    // Each part is written after its own separator, so the year needs none and the list order is
    // the order in the text.
    for (const auto& [separator, part] : {std::pair{'-', month}, {'-', day}, {'T', hour}, {':', minute}, {':', second}}) {
        out += separator;
        AppendTwoDigits(out, part);
    }
    return out;
}

std::string WriteTimeSpan(const TimeSpan& value)
{
    std::string out;
    // Magnitude in unsigned arithmetic, so the most negative span is written too.
    std::uint64_t ticks = static_cast<std::uint64_t>(value.ticks);
    if (value.ticks < 0) {
        out += '-';
        // Unsigned negation wraps by definition, while negating the most negative signed value
        // would overflow.
        ticks = 0 - ticks;
    }
    const std::uint64_t perDay = TimeSpan::TicksPerDay;
    // The day part appears only from one full day up: 25 hours become "1.01:00:00", and 23 hours
    // "23:00:00".
    if (ticks >= perDay) out += std::to_string(ticks / perDay) + '.';
    const std::uint64_t rest = ticks % perDay;
    AppendTwoDigits(out, static_cast<std::int64_t>(rest / TimeSpan::TicksPerHour));
    out += ':';
    AppendTwoDigits(out, static_cast<std::int64_t>(rest % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute));
    out += ':';
    AppendTwoDigits(out, static_cast<std::int64_t>(rest % TimeSpan::TicksPerMinute / TimeSpan::TicksPerSecond));
    // A fraction is written with all seven digits, so leading zeros must be restored: 5 ticks give
    // ".0000005". Without a fraction the point is left out too.
    if (const std::uint64_t fraction = rest % TimeSpan::TicksPerSecond) {
        std::string digits = std::to_string(fraction);
        out += '.' + std::string(7 - digits.size(), '0') + digits;
    }
    return out;
}

// Reads digits [at, at + count) of `text` into `out`.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out)
{
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

// Seven fraction digits at most, as ticks; `text` starts after the point.
bool Fraction(std::string_view text, std::int64_t& ticks)
{
    if (text.empty() || text.size() > 7) return false;
    ticks = 0;
    // Missing digits count as trailing zeros, so the result is in ticks whatever the length: "5"
    // gives 5000000 and "25" gives 2500000.
    for (std::size_t i = 0; i < 7; ++i) {
        const char c = i < text.size() ? text[i] : '0';
        if (c < '0' || c > '9') return false;
        ticks = ticks * 10 + (c - '0');
    }
    return true;
}

// yyyy-MM-dd, optionally followed by "T" or a blank and HH:mm[:ss[.fffffff]], optionally ending in "Z".
bool ParseDateTime(std::string_view text, DateTime& out)
{
    text = Trim(text);
    // The "Z" is only dropped; the time is not shifted.
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The order of these tests matters: the length is known to be at least 10 before positions 4
    // and 7 are read.
    if (!Digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day)) {
        return false;
    }
    // February has 29 days here, and the last test below takes the day back in common years:
    // 2023-02-29 passes the table and is then refused. The month is range-checked before it
    // indexes the table.
    static constexpr int daysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth[month - 1] || (month == 2 && day == 29 && !leap)) {
        return false;
    }
    std::int64_t fraction = 0;
    if (text.size() > 10) {
        // A time needs at least hours and minutes, which makes 16 characters; a date followed by
        // only "T13" is refused.
        if ((text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, hour) || text.size() < 16 || text[13] != ':' ||
            !Digits(text, 14, 2, minute)) {
            return false;
        }
        // Lengths 17 and 18 fail inside Digits, so past this line the text has either no seconds
        // or both digits of them, and position 19 can only start a fraction.
        if (text.size() > 16 && (text[16] != ':' || !Digits(text, 17, 2, second))) return false;
        if (text.size() > 19 && (text[19] != '.' || !Fraction(text.substr(20), fraction))) return false;
        if (hour > 23 || minute > 59 || second > 59) return false;
    }
    out.ticks = DateTime::FromDate(year, month, day).ticks + hour * TimeSpan::TicksPerHour +
                minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond + fraction;
    return true;
}

// [-][d.]hh:mm[:ss[.fffffff]], or a whole number of days.
bool ParseTimeSpan(std::string_view text, TimeSpan& out)
{
    text = Trim(text);
    const bool negative = !text.empty() && text.front() == '-';
    // The sign is taken off first and applied to the finished total, so it covers days and time
    // alike: "-1.12:00" is minus 36 hours.
    if (negative) text.remove_prefix(1);
    std::int64_t days = 0;
    const auto colon = text.find(':');
    const auto dot = text.find('.');
    if (colon == std::string_view::npos) {
        // A negative number here means a second sign followed the one already removed, so it is
        // refused.
        if (!ParseInteger(text, days) || days < 0 || days > 10'675'199) return false;
        out.ticks = (negative ? -days : days) * TimeSpan::TicksPerDay;
        return true;
    }
    // A point before the first colon ends the day count; a point after it belongs to the fraction.
    // In "1.02:03:04.5" the first point gives one day and leaves "02:03:04.5".
    if (dot != std::string_view::npos && dot < colon) {
        if (!ParseInteger(text.substr(0, dot), days) || days < 0 || days > 10'675'199) return false;
        text = text.substr(dot + 1);
    }
    int hours, minutes, seconds = 0;
    const auto hourEnd = text.find(':');
    // Hours may have one or two digits, minutes exactly two. Checking hourEnd first keeps an empty
    // or overlong hour part away from Digits.
    if (hourEnd == 0 || hourEnd > 2 || !Digits(text, 0, hourEnd, hours) || !Digits(text, hourEnd + 1, 2, minutes)) {
        return false;
    }
    // `at` is the position just after the minutes: for "2:03:04" hourEnd is 1, so `at` is 4, the
    // second colon.
    std::size_t at = hourEnd + 3;
    std::int64_t fraction = 0;
    if (at < text.size()) {
        if (text[at] != ':' || !Digits(text, at + 1, 2, seconds)) return false;
        at += 3;
        if (at < text.size() && (text[at] != '.' || !Fraction(text.substr(at + 1), fraction))) return false;
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    const std::int64_t ticks = days * TimeSpan::TicksPerDay + hours * TimeSpan::TicksPerHour +
                               minutes * TimeSpan::TicksPerMinute + seconds * TimeSpan::TicksPerSecond + fraction;
    out.ticks = negative ? -ticks : ticks;
    return true;
}

template <typename I>
bool ParseIntegerInto(std::string_view text, void* value)
{
    return ParseInteger(text, *static_cast<I*>(value));
}

template <typename F>
bool ParseFloatingInto(std::string_view text, void* value)
{
    const auto parsed = Utility::ParseNumber<F>(text, Utility::NumberStyles::Any);
    if (parsed) *static_cast<F*>(value) = *parsed;
    return parsed.has_value();
}

// Tries a number before the names and accepts it even if no member has that value. Names are
// compared exactly, letter case included.
bool ParseEnum(const TypeInfo* type, std::string_view text, void* value)
{
    text = Trim(text);
    std::int64_t number;
    if (ParseInteger(text, number)) {
        type->Ops().setEnum(value, number);
        return true;
    }
    for (const auto& member : type->EnumMembers()) {
        if (member.name == text) {
            type->Ops().setEnum(value, member.value);
            return true;
        }
    }
    return false;
}

template <typename T>
std::string Number(const void* value)
{
    return Utility::ToInvariantString(*static_cast<const T*>(value));
}

} // namespace

// Accepts null and answers false; Write and TryParse use the type directly and need one that is
// not null.
bool IsScalar(const TypeInfo* type)
{
    return type && (type->Scalar() != ScalarKind::None || type->IsEnum());
}

std::string Write(const TypeInfo* type, const void* value)
{
    if (type->IsEnum()) {
        const std::int64_t number = type->Ops().getEnum(value);
        // When several members share a value, the first in member order supplies the name.
        for (const auto& member : type->EnumMembers()) {
            if (member.value == number) return member.name;
        }
        return std::to_string(number);
    }
    switch (type->Scalar()) {
    case ScalarKind::Boolean: return *static_cast<const bool*>(value) ? "true" : "false";
    case ScalarKind::Char: return std::to_string(static_cast<unsigned>(*static_cast<const char16_t*>(value)));
    case ScalarKind::SByte: return std::to_string(*static_cast<const std::int8_t*>(value));
    case ScalarKind::Byte: return std::to_string(*static_cast<const std::uint8_t*>(value));
    case ScalarKind::Int16: return std::to_string(*static_cast<const std::int16_t*>(value));
    case ScalarKind::UInt16: return std::to_string(*static_cast<const std::uint16_t*>(value));
    case ScalarKind::Int32: return std::to_string(*static_cast<const std::int32_t*>(value));
    case ScalarKind::UInt32: return std::to_string(*static_cast<const std::uint32_t*>(value));
    case ScalarKind::Int64: return std::to_string(*static_cast<const std::int64_t*>(value));
    case ScalarKind::UInt64: return std::to_string(*static_cast<const std::uint64_t*>(value));
    case ScalarKind::Single: return Number<float>(value);
    case ScalarKind::Double: return Number<double>(value);
    case ScalarKind::String: return *static_cast<const std::string*>(value);
    case ScalarKind::DateTime: return WriteDateTime(*static_cast<const DateTime*>(value));
    case ScalarKind::TimeSpan: return WriteTimeSpan(*static_cast<const TimeSpan*>(value));
    case ScalarKind::None: break;
    }
    // A type with no scalar kind gives empty text, the same as an empty string value, so callers
    // have to ask IsScalar to tell them apart.
    return {};
}

bool TryParse(const TypeInfo* type, std::string_view text, void* value)
{
    if (type->IsEnum()) return ParseEnum(type, text, value);
    switch (type->Scalar()) {
    case ScalarKind::Boolean: {
        const std::string_view word = Trim(text);
        if (EqualsIgnoringCase(word, "true") || EqualsIgnoringCase(word, "false")) {
            *static_cast<bool*>(value) = EqualsIgnoringCase(word, "true");
            return true;
        }
        return false;
    }
    case ScalarKind::Char: {
        char16_t unit;
        std::uint16_t code;
        // The character form is tried before the code and without trimming: "7" gives the digit
        // character, code 55, while "65" is two characters and is read as the code of 'A'.
        if (SingleUtf16Unit(text, unit)) {
            *static_cast<char16_t*>(value) = unit;
            return true;
        }
        if (!ParseInteger(text, code)) return false;
        *static_cast<char16_t*>(value) = code;
        return true;
    }
    case ScalarKind::SByte: return ParseIntegerInto<std::int8_t>(text, value);
    case ScalarKind::Byte: return ParseIntegerInto<std::uint8_t>(text, value);
    case ScalarKind::Int16: return ParseIntegerInto<std::int16_t>(text, value);
    case ScalarKind::UInt16: return ParseIntegerInto<std::uint16_t>(text, value);
    case ScalarKind::Int32: return ParseIntegerInto<std::int32_t>(text, value);
    case ScalarKind::UInt32: return ParseIntegerInto<std::uint32_t>(text, value);
    case ScalarKind::Int64: return ParseIntegerInto<std::int64_t>(text, value);
    case ScalarKind::UInt64: return ParseIntegerInto<std::uint64_t>(text, value);
    case ScalarKind::Single: return ParseFloatingInto<float>(text, value);
    case ScalarKind::Double: return ParseFloatingInto<double>(text, value);
    // Text is taken whole, blanks included, and cannot fail to fit.
    case ScalarKind::String: *static_cast<std::string*>(value) = std::string(text); return true;
    case ScalarKind::DateTime: return ParseDateTime(text, *static_cast<DateTime*>(value));
    case ScalarKind::TimeSpan: return ParseTimeSpan(text, *static_cast<TimeSpan*>(value));
    case ScalarKind::None: break;
    }
    return false;
}

} // namespace Mirvalen::Serialization::Json::ScalarText
