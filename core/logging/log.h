// Log: the static front through which every framework module writes its diagnostics, in three severities, with an
// optional priority (default 0, higher is more important) and an optional engine object as context.
//
//   // given: int frame; std::string name;
//   Mirvalen::Log::Info("[ui] opened");
//   Mirvalen::Log::Warning([&] { return "slow: " + Describe(frame); }, 2);  // built only when some output shows it
//   Mirvalen::Log::ErrorFormat("Profile does not exist '{0}'", name);        // formatted only when shown
//
// The ...Format forms take ([priority,] [context,] format, values...) and format as Utility::Format does.
//
// Safe from any thread; outputs write on the calling thread. A message's categories are the dotted prefixes of the
// calling method's namespace, type and method (Mirvalen, Mirvalen.Assets, Mirvalen.Assets.AssetsService,
// Mirvalen.Assets.AssetsService.LoadResource), so framework code logs from member functions of named types.
#pragma once

#include <cstdint>
#include <memory>
#include <source_location>

#include "core/logging/log_message.h"
#include "core/logging/logger_output_config.h"
#include "core/logging/severity.h"
#include "core/string_format.h"

namespace Mirvalen::FilteredLogger {
class Logger;
}

namespace Mirvalen {

class Log {
public:
    using Severity = FilteredLogger::Severity;
    using LogMessage = FilteredLogger::LogMessage;
    using LogContext = FilteredLogger::LogContext;
    using FormatString = FilteredLogger::FormatString;

    static constexpr std::uint32_t DefaultPriority = 0;

    static void Info(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Info, message, priority, nullptr);
    }
    static void Info(LogMessage message, LogContext context)
    {
        Write(Severity::Info, message, DefaultPriority, &context);
    }
    static void Info(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Info, message, priority, &context);
    }

    static void Warning(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Warning, message, priority, nullptr);
    }
    static void Warning(LogMessage message, LogContext context)
    {
        Write(Severity::Warning, message, DefaultPriority, &context);
    }
    static void Warning(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Warning, message, priority, &context);
    }

    static void Error(LogMessage message, std::uint32_t priority = DefaultPriority)
    {
        Write(Severity::Error, message, priority, nullptr);
    }
    static void Error(LogMessage message, LogContext context)
    {
        Write(Severity::Error, message, DefaultPriority, &context);
    }
    static void Error(LogMessage message, std::uint32_t priority, LogContext context)
    {
        Write(Severity::Error, message, priority, &context);
    }

    template <typename... Args>
    static void InfoFormat(FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Info, DefaultPriority, nullptr, format, args...);
    }
    template <typename... Args>
    static void InfoFormat(std::uint32_t priority, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Info, priority, nullptr, format, args...);
    }
    template <typename... Args>
    static void InfoFormat(LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Info, DefaultPriority, &context, format, args...);
    }
    template <typename... Args>
    static void InfoFormat(std::uint32_t priority, LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Info, priority, &context, format, args...);
    }

    template <typename... Args>
    static void WarningFormat(FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Warning, DefaultPriority, nullptr, format, args...);
    }
    template <typename... Args>
    static void WarningFormat(std::uint32_t priority, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Warning, priority, nullptr, format, args...);
    }
    template <typename... Args>
    static void WarningFormat(LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Warning, DefaultPriority, &context, format, args...);
    }
    template <typename... Args>
    static void WarningFormat(std::uint32_t priority, LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Warning, priority, &context, format, args...);
    }

    template <typename... Args>
    static void ErrorFormat(FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Error, DefaultPriority, nullptr, format, args...);
    }
    template <typename... Args>
    static void ErrorFormat(std::uint32_t priority, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Error, priority, nullptr, format, args...);
    }
    template <typename... Args>
    static void ErrorFormat(LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Error, DefaultPriority, &context, format, args...);
    }
    template <typename... Args>
    static void ErrorFormat(std::uint32_t priority, LogContext context, FormatString format, const Args&... args)
    {
        WriteFormat(Severity::Error, priority, &context, format, args...);
    }

    // Whether a message from the caller would be shown: by DefaultOutputConfiguration, or by the configuration in
    // force for `config` (yes when `config` is not in force).
    static bool CanDisplayLog(Severity severity, std::source_location caller = std::source_location::current());
    static bool CanDisplayLog(std::uint32_t priority, Severity severity,
                              std::source_location caller = std::source_location::current());
    static bool CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& config, Severity severity,
                              std::source_location caller = std::source_location::current());
    static bool CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& config, std::uint32_t priority,
                              Severity severity, std::source_location caller = std::source_location::current());

    // Main thread. See Logger::AddConfig.
    static void AddConfig(std::shared_ptr<FilteredLogger::ILoggerOutputConfig> config);
    static void RemoveConfig(const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& config);

    static bool AutogenerateCategories();
    static void SetAutogenerateCategories(bool value);

    // False only while the logger is being built; messages logged meanwhile go straight to the engine log.
    static bool IsCreated();
    static bool IsConstructing();
    // The one logger, built on first use with the loaders registered with LoggerOutputInitializer. Null only while
    // it is being built.
    static std::shared_ptr<FilteredLogger::Logger> Logger();
    // Drops the logger, so the next use builds a new one from the loaders registered then. For a fresh framework in
    // tests.
    static void Reset();

    // Writes `message` to every output whose configuration shows it; a null `context` picks the outputs'
    // context-free form.
    static void Write(Severity severity, const LogMessage& message, std::uint32_t priority, const LogContext* context);

private:
    // The values are formatted by a builder, so only for outputs that write the message.
    template <typename... Args>
    static void WriteFormat(Severity severity, std::uint32_t priority, const LogContext* context,
                            const FormatString& format, const Args&... args)
    {
        const auto build = [&] { return Utility::Format(format.Text(), args...); };
        Write(severity, LogMessage(build, format.Caller()), priority, context);
    }
};

} // namespace Mirvalen
