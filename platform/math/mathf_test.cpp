/*
 * Pins down the edge behaviour of the scalar helpers as well as their ordinary results. NaN order,
 * exact zeros and signs are compared exactly, while computed values get a tolerance. The damping
 * tests feed value and velocity back in a loop, as a caller would do each frame.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Platform::Mathf {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfTest, MinMaxAndClampTreatNaNByPosition)
{
    // Comparisons with NaN are false, so Min and Max return their second argument whichever one is
    // NaN.
    EXPECT_EQ(Min(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Min(1.0f, kNaN)));
    EXPECT_EQ(Max(kNaN, 1.0f), 1.0f);
    EXPECT_TRUE(std::isnan(Max(1.0f, kNaN)));
    EXPECT_TRUE(std::isnan(Clamp(kNaN, 0.0f, 1.0f)));
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(kNaN), -1.0f);
}

TEST(MathfTest, InterpolationHelpers)
{
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // Equal ends would otherwise divide by zero.
    EXPECT_EQ(InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

TEST(MathfTest, RepeatPingPongAndAngles)
{
    struct Case {
        float value, expected;
    };
    for (auto [t, expected] : {Case{7.0f, 2.0f}, Case{-1.0f, 4.0f}, Case{5.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(Repeat(t, 5.0f), expected) << t;
    }
    EXPECT_EQ(Repeat(3.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    // 5 wraps over 4 to 1, on the way out; the 3 above is on the way back.
    EXPECT_FLOAT_EQ(PingPong(5.0f, 2.0f), 1.0f);

    // From 10, both 190 and -170 are exactly half a turn away, and both must give +180 rather than
    // -180.
    for (auto [target, expected] : {Case{350.0f, -20.0f}, Case{190.0f, 180.0f}, Case{-160.0f, -170.0f}, Case{-170.0f, 180.0f}}) {
        EXPECT_FLOAT_EQ(DeltaAngle(10.0f, target), expected) << target;
    }
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershootOrNaN)
{
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, Infinity, 0.02f);
        // The approach may reach the goal but must not pass it at any step. The 200 steps cover 4
        // seconds, over 13 smooth times.
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // Standing on the goal with no time passing would divide zero by zero in the textbook form.
    velocity = 0.0f;
    EXPECT_EQ(SmoothDamp(4.0f, 4.0f, velocity, 0.3f, Infinity, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = 0.0f;
    // The speed limit cuts the distance from 100 to 5, giving about 0.086. Without it the step
    // would be about 1.7 and fail the bound.
    const float limited = SmoothDamp(0.0f, 100.0f, velocity, 1.0f, 5.0f, 0.1f);
    EXPECT_LT(limited, 1.0f);

    velocity = 0.0f;
    float angle = 350.0f;
    for (int i = 0; i < 200; ++i) angle = SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Infinity, 0.02f);
    // The angle goes up through 360 and settles at 370, since the result is never wrapped.
    EXPECT_NEAR(angle, 370.0f, 1e-2f);
}

TEST(MathfTest, ApproximatelyUsesRelativeAndDenormalTolerance)
{
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Approximately(0.0f, Epsilon));
    // Tiny, yet far above eight denormal steps, so it does not count as zero.
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, PerlinNoiseIsDeterministicSmoothAndBounded)
{
    EXPECT_EQ(PerlinNoise(1.3f, 7.9f), PerlinNoise(1.3f, 7.9f));
    float previous = PerlinNoise(0.0f, 0.5f);
    bool varies = false;
    for (int i = 1; i < 1000; ++i) {
        const float n = PerlinNoise(i * 0.01f, 0.5f);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        // The walk crosses about ten cells, so a jump at a cell border would show up here.
        EXPECT_LT(std::fabs(n - previous), 0.05f);
        varies = varies || std::fabs(n - 0.5f) > 0.1f;
        previous = n;
    }
    EXPECT_TRUE(varies);
    EXPECT_EQ(PerlinNoise(kNaN, 0.0f), 0.5f);
    // Both coordinates are beyond 256 cells and one is negative, which exercises the index
    // wrapping.
    const float far = PerlinNoise(-1e9f, 3e9f);
    EXPECT_GE(far, 0.0f);
}

} // namespace
} // namespace Platform::Mathf
