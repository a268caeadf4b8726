/*
 * Sends all three severities through one function that chooses the destination anew on each call,
 * so logging moves to the framework log as soon as that exists.
 */
#include "core/config/internal/config_log.h"

#include <string>

#include "core/logging/log.h"
#include "platform/log/engine_log.h"

namespace Mirvalen::Internal::ConfigLog {

namespace {
void Write(Platform::LogType type, std::string_view message)
{
    if (!Log::IsCreated()) {
        Platform::EngineLog::Write(type, message);
        return;
    }
    const std::string text(message);
    // There is no default branch: a message of another type would write nothing here.
    switch (type) {
    case Platform::LogType::Info: Log::Info(text); break;
    case Platform::LogType::Warning: Log::Warning(text); break;
    case Platform::LogType::Error: Log::Error(text); break;
    }
}
} // namespace

void Info(std::string_view message) { Write(Platform::LogType::Info, message); }
void Warning(std::string_view message) { Write(Platform::LogType::Warning, message); }
void Error(std::string_view message) { Write(Platform::LogType::Error, message); }

} // namespace Mirvalen::Internal::ConfigLog
