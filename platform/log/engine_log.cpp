/*
 * Sends each accepted message to standard error and then to the listeners, on the calling thread.
 */
#include "platform/log/engine_log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Platform {
namespace {

std::atomic<bool> consoleEnabled{true};
std::mutex consoleMutex;
// Kept per thread, so a listener running on one thread does not silence messages from others.
thread_local bool insideListener = false;

} // namespace

const char* ToString(LogType type)
{
    switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    }
    return "?";
}

Event<LogType, const std::string&>& EngineLog::MessageLogged()
{
    static Event<LogType, const std::string&> event;
    return event;
}

void EngineLog::Write(LogType type, std::string_view message)
{
    // A message logged by a listener is dropped before the console line as well.
    if (insideListener) return;
    const std::string text(message);
    if (consoleEnabled.load(std::memory_order_relaxed)) {
        // The lock covers only the printing; listeners run without it.
        std::lock_guard lock(consoleMutex);
        std::fprintf(stderr, "[%s] %s\n", ToString(type), text.c_str());
    }
    insideListener = true;
    try {
        MessageLogged().Invoke(type, text);
    } catch (...) {
        insideListener = false;
        throw;
    }
    insideListener = false;
}

void EngineLog::SetConsoleEnabled(bool enabled) { consoleEnabled.store(enabled, std::memory_order_relaxed); }
bool EngineLog::IsConsoleEnabled() { return consoleEnabled.load(std::memory_order_relaxed); }

} // namespace Platform
