// Custom numeric formats ("0.00", "#,##0;(#,##0);-", "0.0E+00"), applied to a number's digits.
#pragma once

#include <string>
#include <string_view>

#include "core/internal/decimal_digits.h"

namespace Mirvalen::Utility::Internal {

// Appends `number` written by the custom format `format`; the digits are rounded here to what the format shows.
void AppendCustomFormat(std::string& out, DecimalDigits number, std::string_view format);

} // namespace Mirvalen::Utility::Internal
