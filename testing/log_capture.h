// LogCapture: records every engine-log message while it lives, from any thread, and silences the console meanwhile.
//
//   Testing::LogCapture log;
//   RunSomething();
//   EXPECT_TRUE(log.Contains(Platform::LogType::Error, "could not open"));
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/engine_log.h"

namespace Testing {

class LogCapture {
public:
    struct Message {
        Platform::LogType type;
        std::string text;
    };

    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Message> Messages() const;
    // Whether a message of `type` contains `fragment`.
    bool Contains(Platform::LogType type, std::string_view fragment) const;
    std::size_t Count(Platform::LogType type) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Message> messages;
    bool restoreConsole;
    Platform::ScopedSubscription logged; // last: it ends before the messages it fills
};

} // namespace Testing
