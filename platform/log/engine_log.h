// EngineLog: the engine's own log with info, warning and error levels, safe from any thread.
//
//   Platform::EngineLog::Warning("level file has no goal");
//   auto token = Platform::EngineLog::MessageLogged().Add([](LogType type, const std::string& text) { ... });
//
// Every message goes to the console (standard error) unless the console is turned off, then to the listeners of
// MessageLogged, on the thread that logged it. Listeners must not log themselves (that message would be dropped to
// keep a listener from recursing forever).
#pragma once

#include <string>
#include <string_view>

#include "platform/event.h"

namespace Platform {

enum class LogType { Info, Warning, Error };

const char* ToString(LogType type);

class EngineLog {
public:
    static void Info(std::string_view message) { Write(LogType::Info, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Write(LogType type, std::string_view message);

    // Raised for every message, on the logging thread, after the console line is written.
    static Event<LogType, const std::string&>& MessageLogged();

    // The console line is written by default; tests and tools may turn it off.
    static void SetConsoleEnabled(bool enabled);
    static bool IsConsoleEnabled();
};

} // namespace Platform
