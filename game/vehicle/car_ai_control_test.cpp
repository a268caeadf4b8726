/*
 * Drives a physical test car with CarAIControl on a live physics system and checks what comes out.
 * WaypointCar builds the car and its two components, the tests then move a target or flip the
 * driving switch, and Speed reads the result back. The driving test is one continuous run: the
 * later phases start from the speed and position the earlier ones left, so their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/test_car.h"
#include "platform/physics/physics_system.h"
#include "testing/engine_fixture.h"

namespace Rovanta {
namespace {

using Platform::Vector3;

class CarAIControlTest : public Testing::EngineTest {
protected:
    CarAIControl& WaypointCar(Vector3 at)
    {
        // Kept in the fixture because Speed and the tests read the car after this returns. The top
        // speed of 45 set below is the base of the expected speeds.
        car = TestCars::BuildTestCar(at);
        auto& controller = car.root->AddComponent<CarController>();
        controller.Configure({.topspeed = 45.0f});
        controller.SetWheels(car.wheels);
        auto& ai = car.root->AddComponent<CarAIControl>();
        // No wander, so that the run is the same every time.
        ai.Configure({.lateralWanderDistance = 0, .accelWanderAmount = 0,
                      .brakeCondition = BrakeCondition::TargetDirectionDifference});
        return ai;
    }
    // In miles per hour, so the 0.5 limit used for a standing car is about 0.2 m/s.
    float Speed() { return car.root->GetComponent<CarController>()->CurrentSpeed(); }

    Platform::PhysicsSystem physics{Engine()};
    TestCars::TestCar car;
};

TEST_F(CarAIControlTest, DrivesTowardItsTargetAndSlowsWhenTheTargetTurnsAway)
{
    auto& floor = Make("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    // One metre thick and centred at y = -0.5, so its top lies at y = 0; it reaches z = 200, past
    // the waypoint at 150.
    floor.AddComponent<Platform::BoxCollider>().Configure({.size = {400, 1, 400}});
    auto& ai = WaypointCar({0, 0.1f, 0});
    auto& waypoint = Make("Waypoint");
    waypoint.GetTransform().SetPosition({20, 0, 150});
    AdvanceSeconds(0.5);
    EXPECT_LT(Speed(), 0.5f) << "without a target it stands braked";

    ai.SetTarget(&waypoint.GetTransform());
    AdvanceSeconds(6.0);
    const Vector3 p = car.root->GetTransform().Position();
    EXPECT_GT(p.z, 20.0f);
    EXPECT_GT(p.x, 1.0f) << "it steers toward the target off to its right";
    const Vector3 toTarget = waypoint.GetTransform().Position() - p;
    EXPECT_LT(Vector3::Angle(car.root->GetTransform().Forward(), toTarget), 10.0f) << "and heads for it";
    const float fast = Speed();
    EXPECT_GT(fast, 20.0f);
    // 45 × (1 - 0.2 × 0.95) = 36.45, give or take 9.
    EXPECT_NEAR(ai.DesiredSpeed(), 45.0f * (1 - 10.0f / 50.0f * 0.95f), 45.0f * 0.2f) << "nearly full speed";

    // The road turns: the target now faces across the car's path.
    waypoint.GetTransform().SetEulerAngles({0, 90, 0});
    AdvanceSeconds(3.0);
    EXPECT_LT(ai.DesiredSpeed(), 0.2f * 45.0f);
    EXPECT_LT(Speed(), 0.5f * fast) << "it brakes for the corner";
}

TEST_F(CarAIControlTest, SwitchingRespectsTheLockAndForceBrakingLocks)
{
    auto& ai = WaypointCar({0, 0.1f, 0});
    // Declared before the subscription, whose handler holds a reference to it, so it is destroyed
    // after it.
    std::vector<bool> raised;
    Platform::ScopedSubscription listening(ai.DrivingSwitched(), [&](bool on) { raised.push_back(on); });
    ai.SwitchDriving();
    ai.SwitchDriving();
    ai.ForceBraking();
    ai.SwitchDriving(); // locked: nothing
    ai.OnDrivingSwitched();
    // On, off, the forced stop, then the direct OnDrivingSwitched call, which reports the
    // unchanged state; the locked switch adds no entry.
    EXPECT_EQ(raised, (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(ai.IsDriving());
    EXPECT_FALSE(ai.CanBeEvenSwitched());
    EXPECT_GE(ai.RandomPerlin(), 0.0f);
    EXPECT_LT(ai.RandomPerlin(), 100.0f);
}

} // namespace
} // namespace Rovanta
