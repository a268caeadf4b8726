/*
 * Checks that one call per severity gives one engine log message each, in call order, with the
 * matching type and text.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

TEST(LogTest, EachSeverityReachesTheEngineLogOnce)
{
    Testing::LogCapture log;
    Log::Info("info line");
    Log::Warning(std::string("warning line"), 3);
    Log::Error(std::runtime_error("error line"));
    const auto messages = log.Messages();
    // An ASSERT rather than an EXPECT: it ends the test on a wrong count, before the indexing
    // below.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, Platform::LogType::Info);
    EXPECT_EQ(messages[0].text, "info line");
    EXPECT_EQ(messages[1].type, Platform::LogType::Warning);
    EXPECT_EQ(messages[1].text, "warning line");
    EXPECT_EQ(messages[2].type, Platform::LogType::Error);
    EXPECT_EQ(messages[2].text, "error line");
}

} // namespace
} // namespace Mirvalen
