/*
 * Passes the text of each message to the engine log function that matches its severity.
 */
#include "core/log.h"

#include "platform/log/engine_log.h"

namespace Mirvalen {

void Log::Write(Severity severity, const LogMessage& message, std::uint32_t, LogContext)
{
    switch (severity) {
    case Severity::Info: Platform::EngineLog::Info(message.Text()); break;
    case Severity::Warning: Platform::EngineLog::Warning(message.Text()); break;
    case Severity::Error: Platform::EngineLog::Error(message.Text()); break;
    // Severity::None ends here and writes nothing.
    default: break;
    }
}

} // namespace Mirvalen
