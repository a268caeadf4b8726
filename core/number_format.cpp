/*
 * Turns integers and floating-point values into text by format strings, appending to the caller's
 * string. The entry points reduce an integer to sign, magnitude and raw bits, while NaN and
 * infinity are written at once. ParseStandard then decides between a letter format and a custom
 * one. For most formats the value becomes decimal digits plus a scale, the number of digits before
 * the point, which are rounded to what the format needs and only then written. The fixed,
 * scientific and general writers therefore do no rounding of their own.
 */
#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/format_exception.h"
#include "core/internal/custom_number_format.h"
#include "core/internal/decimal_digits.h"

namespace Mirvalen::Utility::Internal {
namespace {

constexpr std::string_view CurrencySymbol = "\xC2\xA4"; // the invariant culture's generic currency sign
constexpr int MaxPrecision = 99;                          // keeps a format text from asking for gigabytes of zeros
// 17 and 9 significant digits are enough to read back any double or float. Here they set where the
// default text turns to exponent form, not how many digits are written.
constexpr int DoubleRoundTripDigits = 17;
constexpr int SingleRoundTripDigits = 9;
constexpr int DoubleCustomFormatDigits = 15;
constexpr int SingleCustomFormatDigits = 7;

struct StandardFormat {
    char letter = 'G';
    int precision = -1; // -1: not given
};

// A letter followed only by digits is a standard format; anything else is custom (nullopt).
std::optional<StandardFormat> ParseStandard(std::string_view format)
{
    if (format.empty()) return StandardFormat{};
    const char letter = format.front();
    // An unknown letter such as Q still counts as standard and is rejected later, when no case
    // matches it.
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
    const auto digits = format.substr(1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    StandardFormat result{letter, -1};
    if (!digits.empty()) {
        // Leading zeros go before the length check, so "F099" means 99 while "F100" keeps three
        // digits and throws. For "F0" the search finds nothing, min turns that into the full size,
        // and the empty rest gives precision 0.
        const auto trimmed = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        if (trimmed.size() > 2) throw FormatException::BadSpecifier();
        result.precision = 0;
        for (char c : trimmed) result.precision = result.precision * 10 + (c - '0');
        if (result.precision > MaxPrecision) throw FormatException::BadSpecifier();
    }
    return result;
}

char Upper(char letter) { return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter; }

// minDigits pads the magnitude only: 5 with two digits gives E+05, and 308 stays E+308.
void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool alwaysSign)
{
    out.push_back(letter);
    if (exponent < 0)
        out.push_back('-');
    else if (alwaysSign)
        out.push_back('+');
    const auto magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    out.append(static_cast<std::size_t>(std::max(0, minDigits - static_cast<int>(magnitude.size()))), '0');
    out.append(magnitude);
}

// Integer digits (grouped by three when asked) and exactly `decimals` fraction digits.
void AppendFixed(std::string& out, const DecimalDigits& number, int decimals, bool grouped)
{
    if (number.scale > 0) {
        for (int i = 0; i < number.scale; ++i) {
            // The count of integer digits still to come places the comma: 1234 has scale 4, so one
            // is written before i = 1, with three left. The test on i keeps 123 from starting with
            // a comma.
            if (grouped && i > 0 && (number.scale - i) % 3 == 0) out.push_back(',');
            out.push_back(number.At(i));
        }
    } else {
        out.push_back('0');
    }
    if (decimals > 0) {
        out.push_back('.');
        // Positions before the first stored digit are zeros. 0.00123 has scale -2, so four
        // decimals give two zeros and then 12.
        for (int i = 0; i < decimals; ++i) out.push_back(number.scale + i < 0 ? '0' : number.At(number.scale + i));
    }
}

void AppendScientific(std::string& out, const DecimalDigits& number, int significantDigits, char letter)
{
    out.push_back(number.At(0));
    if (significantDigits > 1) {
        out.push_back('.');
        for (int i = 1; i < significantDigits; ++i) out.push_back(number.At(i));
    }
    // The exponent belongs to a form with one digit before the point, hence scale minus one:
    // 1234.5678 has scale 4 and gets E+003.
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, letter, 3, true);
}

// Positional unless the exponent is above maxDigits or the value is below 1e-4; no trailing zeros.
void AppendGeneral(std::string& out, const DecimalDigits& number, int maxDigits, char letter)
{
    int pointPosition = number.scale;
    // The scale is one above the decimal exponent: 0.0001 has scale -3 and stays positional,
    // 0.00001 has -4 and does not.
    const bool scientific = pointPosition > maxDigits || pointPosition < -3;
    if (scientific) pointPosition = 1;
    const int count = static_cast<int>(number.digits.size());
    int next = 0;
    if (pointPosition > 0) {
        for (; next < pointPosition; ++next) out.push_back(number.At(next));
    } else {
        out.push_back('0');
    }
    if (next < count || pointPosition < 0) {
        out.push_back('.');
        // 0.0012 has scale -2 and needs two zeros between the point and its digits.
        for (int i = pointPosition; i < 0; ++i) out.push_back('0');
        for (; next < count; ++next) out.push_back(number.At(next));
    }
    if (scientific) AppendExponent(out, number.scale - 1, letter == 'g' ? 'e' : 'E', 2, true);
}

// C, E, F, G (with `generalDigits`), N and P on a number whose digits are exact or already what G should show.
void AppendStandard(std::string& out, DecimalDigits number, StandardFormat format, int generalDigits)
{
    const int precision = format.precision;
    switch (Upper(format.letter)) {
    case 'C': {
        const int decimals = precision < 0 ? 2 : precision;
        // RoundTo counts from the first significant digit, so two decimals of 1234.5678 (scale 4)
        // means six digits. Rounding can carry into a new integer digit, as 99.999 to 100.00, so
        // the scale must be read again afterwards.
        number.RoundTo(number.scale + decimals);
        if (number.negative) out.push_back('(');
        out.append(CurrencySymbol);
        AppendFixed(out, number, decimals, true);
        if (number.negative) out.push_back(')');
        return;
    }
    case 'E': {
        // The precision counts digits after the point; the one before it is added here.
        const int digits = (precision < 0 ? 6 : precision) + 1;
        number.RoundTo(digits);
        if (number.negative) out.push_back('-');
        AppendScientific(out, number, digits, format.letter);
        return;
    }
    case 'F':
    case 'N': {
        const int decimals = precision < 0 ? 2 : precision;
        number.RoundTo(number.scale + decimals);
        // The sign survives rounding to zero: -0.001 with F2 reads -0.00.
        if (number.negative) out.push_back('-');
        AppendFixed(out, number, decimals, Upper(format.letter) == 'N');
        return;
    }
    case 'G':
    case 'R':
        // Shortest digits pass through unchanged, because their caller gives a limit no smaller
        // than their count. Only G with a precision loses digits here.
        number.RoundTo(generalDigits);
        if (number.negative) out.push_back('-');
        AppendGeneral(out, number, generalDigits, format.letter == 'g' || format.letter == 'r' ? 'g' : 'G');
        return;
    case 'P': {
        const int decimals = precision < 0 ? 2 : precision;
        // Moving the point multiplies by 100 without floating-point error, and must come before
        // rounding so that 0.1234 with P1 keeps one decimal of 12.34. Zero is left alone, as a
        // larger scale would write extra integer zeros.
        if (!number.IsZero()) number.scale += 2;
        number.RoundTo(number.scale + decimals);
        if (number.negative) out.push_back('-');
        AppendFixed(out, number, decimals, true);
        out.append(" %");
        return;
    }
    default:
        throw FormatException::BadSpecifier();
    }
}

void AppendHex(std::string& out, std::uint64_t bits, int bitWidth, int minDigits, bool upper)
{
    // Removes the sign extension from widening: an 8-bit -1 arrives as 64 one bits and leaves as
    // ff. Shifting by 64 would be undefined, so full-width values skip this.
    if (bitWidth < 64) bits &= (std::uint64_t{1} << bitWidth) - 1;
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), bits, 16);
    const auto length = static_cast<int>(result.ptr - buffer.data());
    out.append(static_cast<std::size_t>(std::max(0, minDigits - length)), '0');
    for (auto p = buffer.data(); p != result.ptr; ++p) out.push_back(upper ? Upper(*p) : *p);
}

void AppendIntegerText(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t bits, int bitWidth,
                       std::string_view format)
{
    const auto standard = ParseStandard(format);
    auto digits = DecimalDigits::FromInteger(magnitude, negative);
    if (!standard) {
        AppendCustomFormat(out, std::move(digits), format);
        return;
    }
    switch (Upper(standard->letter)) {
    case 'D': {
        if (negative) out.push_back('-');
        const auto text = std::to_string(magnitude);
        out.append(static_cast<std::size_t>(std::max(0, standard->precision - static_cast<int>(text.size()))), '0');
        out.append(text);
        return;
    }
    case 'X':
        AppendHex(out, bits, bitWidth, standard->precision, standard->letter == 'X');
        return;
    // Rejected here because AppendStandard would accept R.
    case 'R':
        throw FormatException::BadSpecifier();
    case 'G':
        // G and G0 write an integer in full, however long, and never in exponent form.
        if (standard->precision <= 0) {
            if (negative) out.push_back('-');
            out.append(std::to_string(magnitude));
            return;
        }
        AppendStandard(out, std::move(digits), *standard, standard->precision);
        return;
    default:
        // The last argument is read only for G and R, both dealt with above.
        AppendStandard(out, std::move(digits), *standard, 0);
    }
}

template <typename T>
void AppendFloatingText(std::string& out, T value, std::string_view format)
{
    constexpr bool single = std::is_same_v<T, float>;
    // Tested before the format is parsed, so NaN gives its name even with a format that finite
    // values reject.
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    const auto standard = ParseStandard(format);
    if (!standard) {
        auto digits = DecimalDigits::Exact(static_cast<double>(value));
        // Cutting to 15 or 7 digits hides binary noise: 1.005 is stored slightly low, becomes
        // 1.005 again here, and then rounds up to 1.01 under "0.00".
        digits.RoundTo(single ? SingleCustomFormatDigits : DoubleCustomFormatDigits);
        AppendCustomFormat(out, std::move(digits), format);
        return;
    }
    const char letter = Upper(standard->letter);
    if (letter == 'D' || letter == 'X') throw FormatException::BadSpecifier();
    if (letter == 'R' || (letter == 'G' && standard->precision <= 0)) {
        // The value goes in with its own type: widened to double first, 0.1f would need many more
        // digits than "0.1". A precision after R is ignored.
        auto digits = DecimalDigits::Shortest(value);
        const int roundTrip = single ? SingleRoundTripDigits : DoubleRoundTripDigits;
        const int maxDigits = std::max(static_cast<int>(digits.digits.size()), roundTrip);
        AppendStandard(out, std::move(digits), StandardFormat{standard->letter, -1}, maxDigits);
        return;
    }
    AppendStandard(out, DecimalDigits::Exact(static_cast<double>(value)), *standard, standard->precision);
}

} // namespace

void AppendInteger(std::string& out, std::int64_t value, int bitWidth, std::string_view format)
{
    const bool negative = value < 0;
    const auto bits = static_cast<std::uint64_t>(value);
    // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    AppendIntegerText(out, negative ? ~bits + 1 : bits, negative, bits, bitWidth, format);
}

void AppendInteger(std::string& out, std::uint64_t value, int bitWidth, std::string_view format)
{
    AppendIntegerText(out, value, false, value, bitWidth, format);
}

void AppendFloating(std::string& out, double value, std::string_view format) { AppendFloatingText(out, value, format); }
void AppendFloating(std::string& out, float value, std::string_view format) { AppendFloatingText(out, value, format); }

} // namespace Mirvalen::Utility::Internal
