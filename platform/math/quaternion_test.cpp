/*
 * Checks rotations mostly by what they do to a vector, since two quaternions of opposite sign can
 * mean the same turn. Exact comparison is kept for results that must be Identity. The cases aim at
 * the special branches: vertical pitch, parallel or opposite directions, and ends whose dot
 * product is negative.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include "testing/math_expect.h"

namespace Platform {
namespace {

using Testing::ExpectNear;

TEST(QuaternionTest, EulerRotatesInTheEngineFrame)
{
    // One axis at a time, which fixes the sign of each angle: positive pitch looks down and
    // positive roll lifts Right.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    // Z, then X, then Y: the roll turns Right into Up, the pitch tips it toward Forward, the yaw swings that to Right.
    ExpectNear(Quaternion::Euler(30, 90, 90) * Vector3::Right(), Vector3::Up() * 0.866025f + Vector3::Right() * 0.5f);
}

TEST(QuaternionTest, EulerAnglesRoundTrip)
{
    const Vector3 cases[] = {{10, 20, 30}, {350, 45, 0}, {0, 270, 180}, {80, 10, 5}, {0, 0, 0}};
    for (const Vector3 euler : cases) {
        const Quaternion q = Quaternion::Euler(euler);
        // Compares the rotations, not the angles, because different triples can describe the same
        // one.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(q.EulerAngles()), q), 0.05f) << euler.x << " " << euler.y;
    }
    ExpectNear(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f);
    // Negative angles come back in 0..360.
    ExpectNear(Quaternion::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f);
    // Straight down: yaw and roll collapse, the rotation stays the same.
    const Quaternion down = Quaternion::Euler(90, 30, 20);
    // The tolerance is wider because near vertical the pitch comes from asin where it is steepest.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(down.EulerAngles()), down), 0.1f);
}

TEST(QuaternionTest, CompositionAppliesRightOperandFirst)
{
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Rotating by the product must equal rotating by pitch and then by yaw.
    ExpectNear((yaw * pitch) * Vector3::Forward(), yaw * (pitch * Vector3::Forward()));
    ExpectNear((Quaternion::Inverse(yaw) * yaw) * Vector3(1, 2, 3), {1, 2, 3});
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp)
{
    const Vector3 dir = Vector3(1, 0, 1).Normalized();
    const Quaternion q = Quaternion::LookRotation(dir);
    ExpectNear(q * Vector3::Forward(), dir);
    ExpectNear(q * Vector3::Up(), Vector3::Up());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Looking along Up leaves no right axis, so this takes the FromToRotation fallback.
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    // A half turn about Up has trace -1, which leads FromAxes into its Y branch.
    ExpectNear(Quaternion::LookRotation(Vector3::Back()) * Vector3::Forward(), Vector3::Back());
    // Starting along Right makes the first perpendicular axis vanish, so the second choice is
    // used.
    ExpectNear(Quaternion::FromToRotation(Vector3::Right(), Vector3::Left()) * Vector3::Right(), Vector3::Left());
}

TEST(QuaternionTest, InterpolationTakesTheShorterArc)
{
    // The ends are 20 degrees apart through zero and 340 the other way, so the midpoint must be
    // straight ahead. Their dot product is negative, which forces the sign flip.
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 350, 0);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f) * Vector3::Forward(), Vector3::Forward());
    ExpectNear(Quaternion::Lerp(a, b, 0.5f) * Vector3::Forward(), Vector3::Forward());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // A quarter of 90 degrees is 22.5, which shows that the angle grows evenly with t.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.25f),
                                  Quaternion::Identity()),
                22.5f, 1e-2f);
    // Exactly zero, although rounding alone could leave a small angle.
    EXPECT_EQ(Quaternion::Angle(a, a), 0.0f);
    // A t of 5 is clamped to 1 and stops at b.
    ExpectNear(Quaternion::Slerp(a, b, 5.0f) * Vector3::Forward(), b * Vector3::Forward());
}

} // namespace
} // namespace Platform
