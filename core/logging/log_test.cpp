/*
 * Exercises the Log front end to end: messages go in through the public calls and are read back
 * from a LogCapture, which sees what reached the engine log. The fixture resets the shared logger
 * around each test, so configurations added in one do not leak into the next. The tests cover
 * severities, the argument orders of the format forms, and that hidden messages cost no
 * formatting.
 */
#include "core/logging/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/logging/logger.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

using FilteredLogger::Severity;

class LogTest : public ::testing::Test {
protected:
    // The logger is only dropped here; the first Log call in the test builds the new one.
    void SetUp() override { Log::Reset(); }
    void TearDown() override { Log::Reset(); }

    // Shows only errors from now on (in place of the built-in output).
    static std::shared_ptr<FilteredLogger::DefaultOutputConfig> ErrorsOnly()
    {
        struct Config : FilteredLogger::DefaultOutputConfig {
            FilteredLogger::Severity TypeFilter() const override { return Severity::Error; }
            // Needed as well as the filter: with the built-in output still in force, info and
            // warning lines would go on being shown.
            bool DisableBuiltInOutput() const override { return true; }
        };
        auto config = std::make_shared<Config>();
        Log::AddConfig(config);
        return config;
    }
};

// Counts how often its text is asked for.
struct CountedValue {
    // A pointer, so that the const ToString can count and copies share one counter.
    int* calls;
    std::string ToString() const
    {
        ++*calls;
        return "value";
    }
};

TEST_F(LogTest, EachSeverityReachesTheEngineLogOnce)
{
    Testing::LogCapture log;
    Log::Info("info line");
    Log::Warning(std::string("warning line"), 3);
    Log::Error(std::runtime_error("error line"));
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, Platform::LogType::Info);
    EXPECT_EQ(messages[0].text, "info line");
    EXPECT_EQ(messages[1].type, Platform::LogType::Warning);
    EXPECT_EQ(messages[1].text, "warning line");
    EXPECT_EQ(messages[2].type, Platform::LogType::Error);
    EXPECT_EQ(messages[2].text, "error line");
}

TEST_F(LogTest, FormatFormsFormatWithEveryArgumentPlacement)
{
    Testing::LogCapture log;
    Log::InfoFormat("{0} of {1}", 3, 10);
    Log::WarningFormat(0, "done: {0}", true);
    // Here nullptr is the context. In the format, "{{" and "}}" are literal braces around {0}, so
    // 0.1f gives "{0.1}".
    Log::ErrorFormat(2, nullptr, "{{{0}}}", 0.1f);
    Log::InfoFormat(FilteredLogger::LogContext{}, "no values");
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "3 of 10");
    EXPECT_EQ(messages[1].text, "done: True");
    EXPECT_EQ(messages[2].type, Platform::LogType::Error);
    EXPECT_EQ(messages[2].text, "{0.1}");
    EXPECT_EQ(messages[3].text, "no values");
}

TEST_F(LogTest, NothingIsFormattedOrBuiltForAMessageNoOutputShows)
{
    Testing::LogCapture log;
    const auto config = ErrorsOnly();
    int calls = 0;
    const CountedValue value{&calls};

    Log::InfoFormat("{0}", value);
    Log::Warning(value);
    Log::Info([&] { return value.ToString(); });
    // Covers all three deferred routes: a format argument, a printable value and a builder.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Messages().empty());

    Log::ErrorFormat("{0}!", value);
    // Exactly one, because ErrorsOnly took the built-in entry out; a second entry showing the
    // error would format the value again.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "value!"));
}

} // namespace
} // namespace Mirvalen
