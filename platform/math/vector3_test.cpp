/*
 * Checks the vector operations against results worked out by hand, exactly where the value comes
 * out without rounding and with a tolerance where a root or division may round.
 */
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

#include "platform/math/vector2.h"
#include "testing/math_expect.h"

namespace Platform {
namespace {

using Testing::ExpectNear;

TEST(Vector3Test, CrossFollowsTheLeftHandedFrame)
{
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);
}

TEST(Vector3Test, NormalizedAndProjectGiveZeroForDegenerateInput)
{
    // The length 1e-6 lies under the 1e-5 limit in Normalized, so the result is exactly zero.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    ExpectNear(Vector3(3, 0, 4).Normalized(), {0.6f, 0.0f, 0.8f});
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3::Zero()), Vector3::Zero());
    // The normal need not have unit length: the dot product 10 over the squared length 25 gives
    // 0.4, and 0.4 of 5 is 2.
    ExpectNear(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 5, 0)), {0, 2, 0});
    ExpectNear(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::Up()), {1, 0, 3});
    EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2::Zero());
    EXPECT_FLOAT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
}

TEST(Vector3Test, AnglesAndSignedAngles)
{
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
    // Turning from Forward to Right is clockwise seen from above: positive about Up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
}

TEST(Vector3Test, DistanceLerpAndMoveTowards)
{
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
    // A t of 3 is clamped to 1, so the result stops at the end point.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 3.0f), Vector3(2, 4, 6));
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4.0f), {0, 0, 4});
    // The step of 4 exceeds the distance of 1, so the target itself comes back and can be compared
    // exactly.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 4.0f), Vector3(0, 0, 1));
}

} // namespace
} // namespace Platform
