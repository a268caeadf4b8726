// LogEvents: the three severities as commands that editor-bound events can call with a text. Their messages are
// categorised under Mirvalen.FilteredLogger.LogEvents (and .Info, .Warning, .Error).
//
//   Mirvalen::FilteredLogger::LogEvents::Warning("tutorial skipped");
//   // same as Log::Warning("tutorial skipped") from LogEvents::Warning
//   // so a configuration can silence all event-bound logging at once
#pragma once

#include <string>

namespace Mirvalen::FilteredLogger {

class LogEvents {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
};

} // namespace Mirvalen::FilteredLogger
