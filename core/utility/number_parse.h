// Invariant number parsing: reads the numbers of stored files, configuration values and server answers the same way
// on every device, whatever its language.
//
//   auto laps = Mirvalen::Utility::ParseNumber<int>(" -12 ");                        // -12
//   auto price = Mirvalen::Utility::ParseNumber<double>("(1,000.5)", NumberStyles::Any); // -1000.5
//   if (!Mirvalen::Utility::ParseNumber<float>("abc")) { /* not a number */ }
//
// Styles (blanks are the ASCII white space characters tab, line feed, vertical tab, form feed, carriage return and
// space):
// - Integer: blanks around, a leading "+" or "-", decimal digits. The default for integer types.
// - Float: Integer plus a "." fraction, an "e"/"E" exponent with optional sign, and "," group separators anywhere in
//   the integer digits. The default for float and double.
// - Any: Float plus a trailing sign, parentheses for a negative value and the currency sign "¤" before or after.
// Floats also read "NaN", "Infinity", "+Infinity" and "-Infinity" in any letter case; a value beyond the type's range
// reads as an infinity, one below its smallest denormal as zero. Integers beyond their type's range, empty text and
// anything else give nullopt. Pure functions, safe from any thread.
#pragma once

#include <concepts>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Mirvalen::Utility {

enum class NumberStyles { Integer, Float, Any };

namespace Internal {
template <typename T>
std::optional<T> ParseNumber(std::string_view text, NumberStyles style);
} // namespace Internal

template <typename T>
concept ParsableNumber = std::same_as<T, float> || std::same_as<T, double> ||
                         ((std::signed_integral<T> || std::unsigned_integral<T>) && !std::same_as<T, bool> &&
                          !std::same_as<T, char> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                          !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>);

template <ParsableNumber T>
std::optional<T> ParseNumber(std::string_view text,
                             NumberStyles style = std::is_integral_v<T> ? NumberStyles::Integer : NumberStyles::Float)
{
    return Internal::ParseNumber<T>(text, style);
}

} // namespace Mirvalen::Utility
