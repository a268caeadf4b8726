// Severity: the kind of a log message (exactly one of Info, Warning, Error) and, as a set of flags, the kinds a
// filter lets through.
//
//   using Mirvalen::FilteredLogger::Severity;
//   const Severity warningsAndErrors = Severity::Warning | Severity::Error;  // 6
//   if (Shares(warningsAndErrors, Severity::Info)) { /* never */ }
#pragma once

#include <cstdint>

namespace Mirvalen::FilteredLogger {

enum class Severity : std::int32_t {
    None = 0,
    Info = 1,
    Warning = 2,
    Error = 4,
    All = 7,
};

// What a filter that nobody has set holds: every bit but the sign, so every severity passes.
inline constexpr Severity UnsetSeverityFilter = static_cast<Severity>(0x7FFFFFFF);

constexpr Severity operator|(Severity a, Severity b)
{
    return static_cast<Severity>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Severity operator&(Severity a, Severity b)
{
    return static_cast<Severity>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr Severity& operator|=(Severity& a, Severity b) { return a = a | b; }

// Whether `a` and `b` have a flag in common.
constexpr bool Shares(Severity a, Severity b) { return (a & b) != Severity::None; }

} // namespace Mirvalen::FilteredLogger
