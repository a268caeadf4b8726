/*
 * Checks the log through captured messages: order and levels, the guard against recursion, and
 * logging from several threads at once.
 */
#include "platform/log/engine_log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "testing/log_capture.h"

namespace Platform {
namespace {

TEST(EngineLogTest, ListenersSeeEveryLevelInOrder)
{
    Testing::LogCapture capture;
    EngineLog::Info("one");
    EngineLog::Warning("two");
    EngineLog::Error("three");
    ASSERT_EQ(capture.Messages().size(), 3u);
    EXPECT_EQ(capture.Messages()[1].type, LogType::Warning);
    EXPECT_EQ(capture.Messages()[2].text, "three");
    EXPECT_TRUE(capture.Contains(LogType::Error, "thr"));
    EXPECT_EQ(capture.Count(LogType::Info), 1u);
}

TEST(EngineLogTest, ListenerThatLogsDoesNotRecurse)
{
    Testing::LogCapture capture;
    // This listener logs on every message, so without the guard it would call itself endlessly.
    // The capture must end with "once" alone, since "again" is dropped for all listeners.
    auto token = EngineLog::MessageLogged().Add([](LogType, const std::string&) { EngineLog::Error("again"); });
    EngineLog::Info("once");
    EngineLog::MessageLogged().Remove(token);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

TEST(EngineLogTest, ConcurrentLoggingFromThreadsLosesNothing)
{
    Testing::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) EngineLog::Info("worker");
        });
    }
    // All threads must finish before counting: 4 threads with 100 messages each make 400.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(capture.Count(LogType::Info), 400u);
}

} // namespace
} // namespace Platform
