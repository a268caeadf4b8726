/*
 * Turns integers and floating-point values into digits and a point position: std::to_chars writes
 * the text, the digits are copied out of it, the scale is taken from the exponent or the place of
 * the point, and Trim drops outer zeros. RoundTo later shortens such a digit string and drops
 * trailing zeros again, so that an empty string keeps meaning zero.
 */
#include "core/internal/decimal_digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Mirvalen::Utility::Internal {
namespace {

// Dropping leading zeros moves the scale, dropping trailing ones does not: "00120" at scale 3
// becomes "12" at scale 1. Zero ends at scale 0 with its sign untouched.
void Trim(DecimalDigits& number)
{
    const auto first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.scale = 0;
        return;
    }
    number.digits.erase(0, first);
    number.scale -= static_cast<int>(first);
    number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

bool TakeMinus(std::string_view& text)
{
    if (text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    return true;
}

// Reads to_chars' scientific form "[-]d[.ddd]e±XX".
DecimalDigits FromScientific(std::string_view text)
{
    DecimalDigits number;
    number.floatingPoint = true;
    number.negative = TakeMinus(text);
    const auto e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') number.digits.push_back(c);
    int exponent = 0;
    auto exponentText = text.substr(e + 1);
    // std::from_chars does not accept a leading plus.
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    // "1.5e+02" gives digits 15 and exponent 2, hence scale 3: 0.15 x 10^3 is 150.
    number.scale = exponent + 1;
    Trim(number);
    return number;
}

// A template so that a float is converted as a float: 0.1f gives the digit 1, where widening it to
// double would give many more.
template <typename T>
DecimalDigits ShortestOf(T value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

} // namespace

DecimalDigits DecimalDigits::FromInteger(std::uint64_t magnitude, bool negative)
{
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    DecimalDigits number;
    number.digits.assign(buffer.data(), result.ptr);
    number.scale = static_cast<int>(number.digits.size());
    number.negative = negative && magnitude != 0;
    Trim(number);
    return number;
}

DecimalDigits DecimalDigits::Shortest(double value) { return ShortestOf(value); }
DecimalDigits DecimalDigits::Shortest(float value) { return ShortestOf(value); }

DecimalDigits DecimalDigits::Exact(double value)
{
    // A double is m x 2^(e-53) with a 53-bit m, so 53 - e fractional decimal digits write it exactly.
    int exponent = 0;
    std::frexp(value, &exponent);
    const int fractionDigits = std::max(0, 53 - exponent);
    // Integer part up to 309 digits, fraction up to 1074 + 53 digits, sign and point.
    std::array<char, 1500> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, fractionDigits);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    DecimalDigits number;
    number.floatingPoint = true;
    number.negative = TakeMinus(text);
    const auto point = text.find('.');
    // 0.125 is written with a zero before the point, so the scale starts at 1 and Trim, removing
    // that zero, brings it to 0.
    number.scale = static_cast<int>(point == std::string_view::npos ? text.size() : point);
    for (char c : text)
        if (c != '.') number.digits.push_back(c);
    Trim(number);
    return number;
}

void DecimalDigits::RoundTo(int count)
{
    if (count >= static_cast<int>(digits.size())) return;
    // A negative count cuts before an implied zero and cannot round up, while a count of 0 can:
    // 0.7 becomes 1.
    if (count < 0) {
        digits.clear();
    } else {
        const bool up = digits[static_cast<std::size_t>(count)] >= '5';
        digits.resize(static_cast<std::size_t>(count));
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                // The carry ran through the kept digits: 9.96 cut to two digits goes from "99" to
                // "00", then "100" at scale 2, which is 10.
                digits.insert(digits.begin(), '1');
                ++scale;
            }
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty()) {
        scale = 0;
        if (!floatingPoint) negative = false;
    }
}

} // namespace Mirvalen::Utility::Internal
