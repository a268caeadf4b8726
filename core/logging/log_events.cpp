#include "core/logging/log_events.h"

#include <source_location>

#include "core/logging/log.h"

namespace Mirvalen::FilteredLogger {

// Each message is attributed to the LogEvents method itself, not to whatever event raised it.
void LogEvents::Info(const std::string& message) { Log::Info(LogMessage(message, std::source_location::current())); }

void LogEvents::Warning(const std::string& message)
{
    Log::Warning(LogMessage(message, std::source_location::current()));
}

void LogEvents::Error(const std::string& message) { Log::Error(LogMessage(message, std::source_location::current())); }

} // namespace Mirvalen::FilteredLogger
