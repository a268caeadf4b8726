/*
 * Checks in one pass that a key nobody started is refused, with a log line, by both getters and by
 * EndExecution, and that the same key gives its time once started and stopped.
 */
#include "core/utility/performance.h"

#include <gtest/gtest.h>

#include <regex>

#include "testing/log_capture.h"

namespace Mirvalen::Diagnostics {
namespace {

TEST(PerformanceTest, MeasuredKeysLogTheirTimeAndUnknownKeysSaySo)
{
    // The stopwatches outlive a single test, so one left over from elsewhere could make "Load" a
    // known key here.
    Performance::Reset();
    Testing::LogCapture log;
    std::int64_t ticks = -1;
    double seconds = -1;
    EXPECT_FALSE(Performance::TryGetExecutionTimeTicks("Load", ticks));
    EXPECT_FALSE(Performance::TryGetExecutionTimeSeconds("Load", seconds));
    Performance::EndExecution("Load");

    Performance::StartExecution("Load");
    Performance::EndExecution("Load");
    EXPECT_TRUE(Performance::TryGetExecutionTimeTicks("Load", ticks));
    EXPECT_TRUE(Performance::TryGetExecutionTimeSeconds("Load", seconds));
    EXPECT_GE(ticks, 0);
    EXPECT_GE(seconds, 0.0);

    const auto messages = log.Messages();
    // Three refusals and one timing make four: StartExecution and the getters that succeed add no
    // line.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "Performance: The key \"Load\" has not been measured");
    EXPECT_EQ(messages[2].text, "Performance: The key \"Load\" not being currently measured. ignoring");
    EXPECT_TRUE(std::regex_match(messages[3].text,
                                 std::regex(R"(Performance: Execution of "Load" took \d+ ms \(\d+ ticks\))")))
        << messages[3].text;
    Performance::Reset();
}

} // namespace
} // namespace Mirvalen::Diagnostics
