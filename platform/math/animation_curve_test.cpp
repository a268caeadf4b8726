/*
 * Compares curve evaluation with hand-computed values in a table of curve, time and expected
 * result, then covers curves with no key and with one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/math/animation_curve.h"

namespace Platform {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSpansAndHoldsTheEndsOutside)
{
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
    const AnimationCurve ease({{1, 1, 0, 0}, {0, 0, 0, 0}}); // out of order on purpose
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite tangent turns the span into a step: 3 holds up to time 1, where 5 takes over.
    const AnimationCurve step({{0, 3, 0, inf}, {1, 5, 0, 0}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        float expected;
    };
    // With flat tangents the span is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
    for (const Case& c : {Case{&line, 0.25f, 0.5f}, Case{&line, -1.0f, 0.0f}, Case{&line, 7.0f, 2.0f},
                          Case{&ease, 0.5f, 0.5f}, Case{&ease, 0.25f, 0.15625f}, Case{&ease, 1.0f, 1.0f},
                          Case{&step, 0.9f, 3.0f}, Case{&step, 1.0f, 5.0f}}) {
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.time;
    }
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{2, 4, 0, 0}}).Evaluate(0.0f), 4.0f);
}

} // namespace
} // namespace Platform
