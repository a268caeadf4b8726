// ErrorText: the message of a caught error, for the module's log lines.
#pragma once

#include <exception>
#include <string>

namespace Mirvalen::CrossPromo::Internal {

inline std::string ErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace Mirvalen::CrossPromo::Internal
