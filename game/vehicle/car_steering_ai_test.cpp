#include <gtest/gtest.h>

#include "game/vehicle/car_steering_ai.h"
#include "testing/engine_fixture.h"

namespace Rovanta {
namespace {

using Platform::Vector3;

TEST(BezierPathTest, ClosestPointLiesOnTheCurve)
{
    const BezierPath straight = BezierPath::Through({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    EXPECT_LT(Vector3::Distance(straight.ClosestPoint({3, 0, 4}), {0, 0, 4}), 1e-3f);
    EXPECT_LT(Vector3::Distance(straight.ClosestPoint({6, 0, 14}), {6, 0, 10}), 1e-3f);
    EXPECT_LT(Vector3::Distance(straight.ClosestPoint({-5, 0, -5}), {0, 0, 0}), 1e-3f) << "before the start: the start";
    // A quarter-circle-like curve from (0,0,0) to (10,0,10): the point nearest the far corner is on the bend.
    const BezierPath bend({{0, 0, 0}, {0, 0, 5.5f}, {4.5f, 0, 10}, {10, 0, 10}});
    const Vector3 onBend = bend.ClosestPoint({0, 0, 10});
    EXPECT_GT(onBend.x, 1.0f);
    EXPECT_LT(onBend.z, 9.0f);
    EXPECT_EQ(BezierPath().ClosestPoint({1, 2, 3}), Vector3::Zero());
}

class CarSteeringAITest : public Testing::EngineTest {};

TEST_F(CarSteeringAITest, RequestsASteerTowardThePathOutsideTheTolerance)
{
    auto& car = Make("Car");
    auto& drive = car.AddComponent<RearWheelDrive>();
    drive.Configure({.pathTolerance = 0.5f});
    auto& follower = Make("Follower").AddComponent<CarSteeringAI>();
    follower.SetPath(BezierPath::Through({{0, 0, -100}, {0, 0, 100}}));
    follower.SetParts(&drive, &car.GetTransform());
    struct Case {
        float carX;
        bool steerOn;
        bool steerLeft;
    };
    // Path at x = 0: a car at x < 0 sees it to its +x side (steer right), at x > 0 to its -x side (steer left).
    for (const Case& c : {Case{-3, true, false}, Case{3, true, true}, Case{0, false, true}}) {
        car.GetTransform().SetPosition({c.carX, 0, 10});
        Frame();
        EXPECT_EQ(drive.SteerOn(), c.steerOn) << c.carX;
        EXPECT_EQ(drive.SteerLeftRequested(), c.steerLeft) << c.carX << " (kept from before while not steering)";
        if (c.carX != 0) {
            EXPECT_NEAR(follower.Normalized().x, c.carX < 0 ? 1.0f : -1.0f, 1e-3f);
        }
    }
}

} // namespace
} // namespace Rovanta
