// A four-wheel car on a flat ground, driven through the world's wheels as the vehicle code drives them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace Platform::Physics {
namespace {

// 50 steps make one second.
constexpr float kStep = 0.02f;

// Each test gets a new world and car. At the starting height of 0.1 m the springs are just at
// their relaxed point, so the car first sinks about 6 cm; most tests therefore run a while before
// they drive or measure.
class WheelCarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half a metre of half-height centred at -0.5 puts the top of the ground at y = 0, so
        // heights can be read directly.
        world.AddCollider({.shape = ColliderShape::Box({500, 0.5f, 500}), .pose = At(0, -0.5f, 0)});
        car = world.AddBody({.pose = At(0, 0.1f, 0),
                             .mass = 1200,
                             .drag = 0.2f,
                             .angularDrag = 0.5f,
                             .centerOfMass = Vector3(0, 0.3f, 0)});
        // The box's underside is 0.75 - 0.35 = 0.4 m above the pivot, clear of the ground, so the
        // wheels alone carry the car.
        world.AddCollider({.shape = ColliderShape::Box({0.9f, 0.35f, 2.1f}), .pose = At(0, 0.75f, 0), .body = car});
        WheelParams params;
        params.radius = 0.35f;
        params.mass = 20.0f;
        params.suspensionDistance = 0.2f;
        params.suspensionSpring = {.spring = 50000.0f, .damper = 5000.0f, .targetPosition = 0.5f};
        // Gives the order front left, front right, rear left, rear right, on which IsFront and the
        // fixed indices in the tests rely.
        for (float z : {1.3f, -1.3f}) {
            for (float x : {-0.8f, 0.8f}) {
                wheels.push_back(world.AddWheel({.body = car, .frame = At(x, 0.45f, z), .params = params}));
            }
        }
    }

    static Pose At(float x, float y, float z) { return Pose(Vector3(x, y, z)); }

    WheelState& Wheel(std::size_t i) { return *world.Wheel(wheels[i]); }
    bool IsFront(std::size_t i) const { return i < 2; }

    // Sets all inputs of every wheel, and they stay until the next call. Drive(300) thus also
    // releases the brake and straightens the front wheels.
    void Drive(float torque, float brake = 0.0f, float steer = 0.0f)
    {
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            Wheel(i).motorTorque = torque;
            Wheel(i).brakeTorque = brake;
            Wheel(i).steerAngle = IsFront(i) ? steer : 0.0f;
        }
    }

    void Run(float seconds)
    {
        // Rounded, since a quotient such as 0.3 / 0.02 need not come out as a whole 15 in floats,
        // and cutting it off could lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
            world.Step(kStep);
            // One NaN or infinite coordinate makes the squared length non-finite, so a single
            // check covers all three. A failure leaves Run only, not the test that called it.
            ASSERT_TRUE(std::isfinite(world.BodyPose(car).position.SqrMagnitude())) << "after step " << i;
        }
    }

    // Speed along the car's own +Z: negative in reverse, and sideways sliding does not count.
    float ForwardSpeed() { return Vector3::Dot(world.Velocity(car), world.BodyPose(car).Axis(2)); }

    PhysicsWorld world;
    BodyId car;
    std::vector<WheelId> wheels;
};

TEST_F(WheelCarTest, SettlesOnItsSuspensionWithoutJitter)
{
    Run(3.0f);
    const float height = world.BodyPose(car).position.y;
    float lowest = height, highest = height;
    // Watches one second step by step, because a jitter could be missed by comparing only the
    // first and last height.
    for (int i = 0; i < 50; ++i) {
        Run(kStep);
        lowest = std::min(lowest, world.BodyPose(car).position.y);
        highest = std::max(highest, world.BodyPose(car).position.y);
    }
    EXPECT_LT(highest - lowest, 1e-3f);
    EXPECT_LT(world.Velocity(car).Magnitude(), 0.01f);
    EXPECT_LT(world.AngularVelocity(car).Magnitude(), 0.01f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelState& w = Wheel(i);
        EXPECT_TRUE(w.isGrounded);
        // The wheels sit evenly around the centre of mass, so each carries 1200 / 4 = 300 kg.
        EXPECT_NEAR(w.sprungMass, 300.0f, 1.0f);
        // 300 kg on a 50 kN/m spring relaxed at mid-travel: compressed 0.1 m + 5.9 cm.
        EXPECT_NEAR(w.compression, 0.159f, 0.01f);
        // About 2943 N, with some 2 % allowed either way.
        EXPECT_NEAR(w.hit.force, 300.0f * 9.81f, 60.0f);
        EXPECT_GT(w.hit.normal.y, 0.99f);
        EXPECT_NEAR(w.Rpm(), 0.0f, 0.5f);
    }
}

TEST_F(WheelCarTest, AcceleratesUnderMotorTorqueToASteadySpeed)
{
    Run(1.0f);
    Drive(300.0f);
    Run(2.0f);
    // Four wheels push with 4 × 300 / 0.35, about 3430 N, or 2.9 m/s² on 1200 kg. Two seconds
    // could give nearly 5.7 m/s before losses, so the bound is loose.
    EXPECT_GT(ForwardSpeed(), 2.0f);
    EXPECT_GT(world.BodyPose(car).position.z, 1.0f) << "forward is +Z";
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_GT(Wheel(i).Rpm(), 0.0f);
        EXPECT_GT(Wheel(i).hit.forwardSlip, 0.0f) << "drive makes the tread run ahead";
        EXPECT_LT(Wheel(i).hit.forwardSlip, 0.4f) << "but a car this heavy does not spin its wheels";
    }
    // Long enough for the speed to level off; the next three seconds may then change it by no more
    // than 2 %.
    Run(25.0f);
    const float speed = ForwardSpeed();
    Run(3.0f);
    EXPECT_NEAR(ForwardSpeed(), speed, 0.02f * speed) << "drag balances the drive";
    // Rolling wheels turn at the speed of the road.
    EXPECT_NEAR(Wheel(0).angularVelocity * 0.35f, speed, 0.05f * speed);
    EXPECT_NEAR(world.BodyPose(car).position.x, 0.0f, 0.05f) << "a straight car stays straight";
}

TEST_F(WheelCarTest, ReverseTorqueDrivesBackwardsWithNegativeRpm)
{
    Run(1.0f);
    Drive(-300.0f);
    Run(2.0f);
    EXPECT_LT(ForwardSpeed(), -2.0f);
    EXPECT_LT(Wheel(2).Rpm(), 0.0f);
    EXPECT_LT(Wheel(2).hit.forwardSlip, 0.0f);
}

TEST_F(WheelCarTest, PositiveSteerTurnsRightClockwiseSeenFromAbove)
{
    struct Case {
        float steer;
        float yawSign; // about +Y: positive turns +Z towards +X
    };
    for (const Case& c : {Case{20.0f, 1.0f}, Case{-20.0f, -1.0f}}) {
        // Both cases share one car, so pose, velocities and inputs are reset; otherwise the left
        // turn would start from where the right turn ended.
        world.SetBodyPose(car, At(0, 0.1f, 0));
        world.SetVelocity(car, Vector3::Zero());
        world.SetAngularVelocity(car, Vector3::Zero());
        Drive(0.0f, 0.0f, 0.0f);
        Run(1.0f);
        Drive(250.0f, 0.0f, c.steer);
        Run(4.0f);
        // Multiplying by the expected sign lets one check serve both directions: a yaw rate of
        // -0.3 in the left turn becomes 0.3.
        EXPECT_GT(c.yawSign * world.AngularVelocity(car).y, 0.1f) << c.steer;
        EXPECT_GT(c.yawSign * world.BodyPose(car).position.x, 1.0f) << c.steer;
        EXPECT_GT(c.yawSign * Wheel(0).hit.forwardDir.x, 0.0f) << "the front wheel points into the turn";
        // Cornering pushes the tyres towards the inside: their patches slide outwards, to the left in a right turn.
        EXPECT_LT(c.yawSign * Wheel(2).hit.sidewaysSlip, 0.0f) << c.steer;
    }
}

TEST_F(WheelCarTest, BrakeTorqueStopsTheCar)
{
    Run(1.0f);
    Drive(400.0f);
    Run(4.0f);
    // An assertion, because the braking checks below mean nothing for a car that hardly moves.
    ASSERT_GT(ForwardSpeed(), 5.0f);
    Drive(0.0f, 1500.0f);
    // The slip has to be read while the car still rolls, before the long run brings it to rest.
    Run(0.1f);
    EXPECT_LT(Wheel(0).hit.forwardSlip, 0.0f) << "braking makes the tread lag the road";
    Run(6.0f);
    EXPECT_LT(world.Velocity(car).Magnitude(), 0.05f);
    EXPECT_NEAR(Wheel(0).Rpm(), 0.0f, 0.5f);
}

TEST_F(WheelCarTest, MaximalBrakeTorqueLocksTheWheelsWithoutNaN)
{
    Run(1.0f);
    Drive(400.0f);
    Run(4.0f);
    // Dividing this torque by the 0.35 m radius already overflows a float, so the wheel code must
    // cope with infinite intermediate values.
    Drive(0.0f, FLT_MAX);
    Run(0.2f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // Compared exactly: a locked wheel is held at zero, not merely close to it.
        EXPECT_EQ(Wheel(i).angularVelocity, 0.0f);
        EXPECT_LT(Wheel(i).hit.forwardSlip, -0.5f) << "locked wheels slide";
        EXPECT_TRUE(std::isfinite(Wheel(i).hit.force));
    }
    Run(6.0f);
    EXPECT_LT(world.Velocity(car).Magnitude(), 0.05f);
    const Vector3 p = world.BodyPose(car).position;
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Held still, it also stays still on the spot.
    const Vector3 before = world.BodyPose(car).position;
    // Two more seconds reveal a slow creep that the speed limit above would let through.
    Run(2.0f);
    EXPECT_LT(Vector3::Distance(world.BodyPose(car).position, before), 0.005f);
}

TEST_F(WheelCarTest, WheelPoseFollowsSuspensionSteerAndSpin)
{
    Run(2.0f);
    Pose pose = world.WheelWorldPose(wheels[0]);
    EXPECT_NEAR(pose.position.y, 0.35f, 0.005f) << "the tyre stands on the ground: centre one radius up";
    Drive(0.0f, 0.0f, 30.0f);
    // One step brings the steer into the pose, while the undriven car has no time to turn. The
    // wheel's heading in the world is then the steer angle itself.
    Run(kStep);
    pose = world.WheelWorldPose(wheels[0]);
    const Vector3 rolling = pose.Axis(2);
    // The angle from +Z towards +X, turned from radians into degrees.
    EXPECT_NEAR(std::atan2(rolling.x, rolling.z) * 57.29578f, 30.0f, 0.5f);
    EXPECT_NEAR(world.WheelWorldPose(wheels[2]).Axis(2).x, 0.0f, 1e-3f) << "rear wheels unsteered";
}

TEST_F(WheelCarTest, WheelsInTheAirSpinFreelyAndReadNoGround)
{
    // A fall of 0.3 s covers only about 0.44 m, so from 20 m the wheels stay far from the ground.
    world.SetBodyPose(car, At(0, 20, 0));
    Drive(100.0f);
    Run(0.3f);
    const WheelState& w = Wheel(0);
    EXPECT_FALSE(w.isGrounded);
    EXPECT_EQ(w.hit.normal, Vector3::Zero());
    EXPECT_EQ(w.hit.forwardSlip, 0.0f);
    // Even with all 20 kg at the rim the inertia is 2.45 kg·m², and 100 N·m over 0.3 s gives about
    // 12.2 rad/s, or 117 rpm, before any damping.
    EXPECT_GT(w.Rpm(), 100.0f);
    EXPECT_EQ(w.compression, 0.0f);
}

} // namespace
} // namespace Platform::Physics
