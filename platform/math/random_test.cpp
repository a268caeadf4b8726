/*
 * Runs two equally seeded sources in lockstep, then reseeds one and checks the narrowest ranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/math/random.h"

namespace Platform {
namespace {

TEST(RandomTest, ASeedGivesTheSameDrawsWithinTheirRanges)
{
    Random a(3);
    Random b(3);
    std::vector<float> first;
    for (int i = 0; i < 200; ++i) {
        const int n = a.Range(0, 100);
        const float f = a.Range(0.3f, 0.8f);
        // Both sources must make the same calls in the same order to stay in step.
        EXPECT_EQ(n, b.Range(0, 100));
        EXPECT_EQ(f, b.Range(0.3f, 0.8f));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 100);
        EXPECT_GE(f, 0.3f);
        EXPECT_LE(f, 0.8f);
        first.push_back(f);
    }
    a.InitState(3);
    // Uses up the integer draw that came before first[0].
    a.Range(0, 100);
    EXPECT_EQ(a.Range(0.3f, 0.8f), first[0]) << "reseeding starts the sequence again";
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(a.Range(-3, -2), -3);
}

} // namespace
} // namespace Platform
