// InvalidJsonFormatException: raised by the JSON reader for malformed text. It is thrown directly, whatever the
// diagnostics policy says, because a caller must never receive a half-read document as if it were whole.
//
//   try { tree = Json::GetPropertyTreeFromJson(text); }
//   catch (const Json::InvalidJsonFormatException& error) { Log::Error(error.what()); }
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "core/exception_types.h"

namespace Mirvalen::Serialization::Json {

class InvalidJsonFormatException : public Exception {
public:
    InvalidJsonFormatException() : Exception("The JSON text is not well formed.") {}
    explicit InvalidJsonFormatException(const std::string& message) : Exception(message) {}
    InvalidJsonFormatException(const std::string& message, std::exception_ptr innerException)
        : Exception(message), inner(std::move(innerException))
    {
    }

    // The error that caused this one, if any.
    const std::exception_ptr& InnerException() const { return inner; }

private:
    std::exception_ptr inner;
};

} // namespace Mirvalen::Serialization::Json
