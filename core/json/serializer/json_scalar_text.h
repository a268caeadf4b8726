// ScalarText: how the JSON object serializer writes and reads single values — numbers, booleans, characters, text,
// enumerations, dates and time spans — always in the invariant culture.
//
//   // given: float value; double number;
//   std::string text = ScalarText::Write(type, &value);        // 0.5f -> "0.5", true -> "true", 'A' -> "65"
//   bool ok = ScalarText::TryParse(type, " 1,000.5 ", &number); // floats take any invariant number style
//   ScalarText::IsScalar(type);
//
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "core/reflection/type_info.h"

namespace Mirvalen::Serialization::Json::ScalarText {

// Booleans, characters, numbers, text, enumerations, date-and-time and time spans.
bool IsScalar(const Reflection::TypeInfo* type);

// The value's text: integers in decimal, floats in shortest round-trip form ("1E+20", "1E-05"), booleans "true" or
// "false", a character as its code, an enumeration by member name (its number when no member has the value),
// date-and-time as 2024-01-31T13:45:30, time spans as [-][d.]hh:mm:ss[.fffffff]. Text is returned unescaped.
std::string Write(const Reflection::TypeInfo* type, const void* value);

// Reads `text` into the scalar at `value`; false (leaving the value unchanged) when the text does not fit the type.
// Integers: optional sign and surrounding blanks. Floats: any invariant style (sign before or after, parentheses,
// "," groups, exponent, currency sign, NaN and infinities). Booleans: any letter case. Characters: one character, or
// its code 0-65535. Enumerations: a member name or a number.
bool TryParse(const Reflection::TypeInfo* type, std::string_view text, void* value);

} // namespace Mirvalen::Serialization::Json::ScalarText
