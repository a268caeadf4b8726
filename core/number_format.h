// Invariant number text: numbers written the way the game's stored files, logs and texts expect them, with .NET's
// numeric format strings under the invariant culture ("." decimal point, "," groups of three, "-" sign).
//
//   Mirvalen::Utility::ToInvariantString(0.1f);          // "0.1"
//   Mirvalen::Utility::FormatNumber(1234.5, "N1");        // "1,234.5"
//   Mirvalen::Utility::FormatNumber(255, "x4");           // "00ff"
//
// Default text (empty format, "G", "R"):
// - integers: decimal digits with a leading "-";
// - floats and doubles: the fewest significant digits that read back to the same value (float by float precision).
//   Written positionally, unless the decimal exponent calls for scientific form: when the value is below 1e-4
//   (0.0001 stays "0.0001", 0.00001 is "1E-05"), or when it needs more integer digits than max(its significant
//   digits, 17 for double, 9 for float) — so 1e16 is "10000000000000000" but 1e17 is "1E+17", and 1e9f is "1E+09".
//   The exponent is "E", a sign, and at least two digits. NaN, "Infinity" and "-Infinity"; negative zero is "-0".
// Standard formats, a letter plus an optional precision of 0-99 (case of the letter picks "E"/"e", "X"/"x"):
//   C currency "¤1,234.57" / "(¤1,234.57)"; D integer with minimum digits; E scientific "1.234568E+003";
//   F fixed; G general with that many significant digits; N grouped fixed "-1,234.57"; P percent "12.35 %";
//   R shortest round trip (floats only); X hexadecimal, two's complement at the integer's own width (integers only).
//   Rounding is half away from zero on the exact binary value (0.125 -> "0.13", 1.005 -> "1.00").
// Anything else is a custom format: "0" and "#" digit places, ".", "," (groups, or /1000 before the point), "%",
// "‰", "E+0"/"e-0" exponents, 'quoted' and "quoted" literals, "\" escapes and up to three ";" sections
// (positive; negative; zero). Doubles take 15 and floats 7 significant digits before a custom format rounds them,
// so 1.005 with "0.00" gives "1.01".
// Errors throw FormatException. Pure functions, safe from any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Mirvalen::Utility {

namespace Internal {
void AppendInteger(std::string& out, std::int64_t value, int bitWidth, std::string_view format);
void AppendInteger(std::string& out, std::uint64_t value, int bitWidth, std::string_view format);
void AppendFloating(std::string& out, double value, std::string_view format);
void AppendFloating(std::string& out, float value, std::string_view format);
} // namespace Internal

template <typename T>
concept FormattableNumber = std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                            !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
                            !std::same_as<T, wchar_t>;

// Appends `value` written by `format` (empty for the default text) to `out`.
template <FormattableNumber T>
void AppendNumber(std::string& out, T value, std::string_view format = {})
{
    if constexpr (std::is_floating_point_v<T>) {
        if constexpr (std::same_as<T, float>)
            Internal::AppendFloating(out, value, format);
        else
            Internal::AppendFloating(out, static_cast<double>(value), format);
    } else if constexpr (std::is_signed_v<T>) {
        Internal::AppendInteger(out, static_cast<std::int64_t>(value), static_cast<int>(sizeof(T) * 8), format);
    } else {
        Internal::AppendInteger(out, static_cast<std::uint64_t>(value), static_cast<int>(sizeof(T) * 8), format);
    }
}

template <FormattableNumber T>
std::string FormatNumber(T value, std::string_view format = {})
{
    std::string out;
    AppendNumber(out, value, format);
    return out;
}

template <FormattableNumber T>
std::string ToInvariantString(T value)
{
    return FormatNumber(value);
}

} // namespace Mirvalen::Utility
