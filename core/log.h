// Log: the static front through which every framework module writes its diagnostics, in three severities, with an
// optional priority (default 0, higher is more important) and an optional engine object as context.
//
//   Mirvalen::Log::Info("[ui] opened");
//   Mirvalen::Log::Warning([&] { return "slow: " + Describe(frame); }, 2);  // built only when some output shows it
//   Mirvalen::Log::ErrorFormat("Profile does not exist '{0}'", name);        // formatted only when shown
//
// Safe from any thread; outputs write on the calling thread. A message's categories are the dotted prefixes of the
// calling method's namespace, type and method (Mirvalen, Mirvalen.Assets, Mirvalen.Assets.AssetsService,
// Mirvalen.Assets.AssetsService.LoadResource), so framework code logs from member functions of named types.
#pragma once

#include <cstdint>

#include "core/logging/log_message.h"
#include "core/logging/severity.h"

namespace Mirvalen {

class Log {
public:
    using Severity = FilteredLogger::Severity;
    using LogMessage = FilteredLogger::LogMessage;
    using LogContext = FilteredLogger::LogContext;

    static constexpr std::uint32_t DefaultPriority = 0;

    static void Info(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Info, message, priority, {});
    }
    static void Info(LogMessage message, LogContext context)
    {
        Write(Severity::Info, message, DefaultPriority, context);
    }
    static void Info(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Info, message, priority, context);
    }

    static void Warning(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Warning, message, priority, {});
    }
    static void Warning(LogMessage message, LogContext context)
    {
        Write(Severity::Warning, message, DefaultPriority, context);
    }
    static void Warning(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Warning, message, priority, context);
    }

    static void Error(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Error, message, priority, {});
    }
    static void Error(LogMessage message, LogContext context)
    {
        Write(Severity::Error, message, DefaultPriority, context);
    }
    static void Error(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Error, message, priority, context);
    }

    // Writes `message` with `severity` to every output whose filter shows it.
    static void Write(Severity severity, const LogMessage& message, std::uint32_t priority, LogContext context);
};

} // namespace Mirvalen
