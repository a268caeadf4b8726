// FormatException: a composite format text or a numeric format specifier that cannot be applied.
//
//   // given: std::string translated; int count; void Report(const char* message);
//   try { text = Mirvalen::Utility::Format(translated, count); }
//   catch (const Mirvalen::Utility::FormatException& error) { Report(error.what()); }
//
// Raised by Format and FormatNumber; the messages are the ones the game's content authors already know.
#pragma once

#include <string>

#include "core/exception_types.h"

namespace Mirvalen::Utility {

class FormatException : public Exception {
public:
    using Exception::Exception;

    // A brace out of place, a missing index, a bad alignment.
    static FormatException InvalidFormat() { return FormatException("Input string was not in a correct format."); }
    // "{3}" with fewer than four values.
    static FormatException IndexOutOfRange()
    {
        return FormatException(
            "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    }
    // "D2" for a float, "Q" for anything, an invalid precision.
    static FormatException BadSpecifier() { return FormatException("Format specifier was invalid."); }
};

} // namespace Mirvalen::Utility
