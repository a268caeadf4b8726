/*
 * Collects engine-log messages through a subscription held for the object's lifetime. The
 * subscriber appends under the same mutex that the queries take, so messages may arrive while a
 * test is reading.
 */
#include "testing/log_capture.h"

#include <algorithm>

namespace Testing {

LogCapture::LogCapture(bool silenceConsole)
    : restoreConsole(Platform::EngineLog::IsConsoleEnabled())
{
    // The previous console state has already been saved by the initialiser, so the destructor can
    // restore it in either case.
    if (silenceConsole) Platform::EngineLog::SetConsoleEnabled(false);
    logged = Platform::ScopedSubscription(Platform::EngineLog::MessageLogged(),
                                          [this](Platform::LogType type, const std::string& text) {
                                              std::lock_guard lock(mutex);
                                              messages.push_back({type, text});
                                          });
}

LogCapture::~LogCapture()
{
    logged.Reset();
    // Overlapping captures must end in reverse order: if the outer one ended first, the inner one
    // would restore the "off" it had saved.
    Platform::EngineLog::SetConsoleEnabled(restoreConsole);
}

std::vector<LogCapture::Message> LogCapture::Messages() const
{
    std::lock_guard lock(mutex);
    return messages;
}

bool LogCapture::Contains(Platform::LogType type, std::string_view fragment) const
{
    std::lock_guard lock(mutex);
    return std::any_of(messages.begin(), messages.end(), [&](const Message& m) {
        // An empty fragment matches any message of the given type.
        return m.type == type && m.text.find(fragment) != std::string::npos;
    });
}

std::size_t LogCapture::Count(Platform::LogType type) const
{
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(
        std::count_if(messages.begin(), messages.end(), [&](const Message& m) { return m.type == type; }));
}

void LogCapture::Clear()
{
    std::lock_guard lock(mutex);
    messages.clear();
}

} // namespace Testing
