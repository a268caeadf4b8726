/*
 * Delivers log messages to the engine log or to standard output, and makes the engine log the
 * choice of a default-constructed configuration. Both outputs expect exactly one severity: a
 * combined value such as Warning | Error (6) matches none and the message is dropped. The
 * overloads with a context discard it and go on to the plain ones.
 */
#include <cstdio>
#include <mutex>

#include "core/logging/console_output.h"
#include "core/logging/logger_output_config.h"
#include "core/logging/vantle_output.h"
#include "platform/log/engine_log.h"

namespace Mirvalen::FilteredLogger {

DefaultOutputConfig::DefaultOutputConfig() : outputProviderType(LoggerOutputType::Of<Output::VantleOutput>()) {}

namespace Output {

void VantleOutput::Log(std::string_view message, std::uint32_t, Severity severity)
{
    switch (severity) {
    case Severity::Error: Platform::EngineLog::Error(message); break;
    case Severity::Warning: Platform::EngineLog::Warning(message); break;
    case Severity::Info: Platform::EngineLog::Info(message); break;
    default: break;
    }
}

void VantleOutput::Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext)
{
    // The engine log keeps no per-object lines yet, so an attached line reads as a plain one.
    Log(message, priority, severity);
}

void ConsoleOutput::Log(std::string_view message, std::uint32_t, Severity severity)
{
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    // Shared by all ConsoleOutput objects, since stdio locks one call at a time and another
    // thread's text could land between message and newline.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ConsoleOutput::Log(std::string_view message, std::uint32_t priority, Severity severity, LogContext)
{
    Log(message, priority, severity);
}

} // namespace Output
} // namespace Mirvalen::FilteredLogger
