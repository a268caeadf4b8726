// A four-wheel car on a flat ground, driven through the world's wheels as the vehicle code drives them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace Platform::Physics {
namespace {

constexpr float kStep = 0.02f;

class WheelCarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.AddCollider({.shape = ColliderShape::Box({500, 0.5f, 500}), .pose = Pose(0, -0.5f, 0)});
        car = world.AddBody({.pose = Pose(0, 0.1f, 0),
                             .mass = 1200,
                             .drag = 0.2f,
                             .angularDrag = 0.5f,
                             .centerOfMass = btVector3(0, 0.3f, 0)});
        world.AddCollider({.shape = ColliderShape::Box({0.9f, 0.35f, 2.1f}), .pose = Pose(0, 0.75f, 0), .body = car});
        WheelParams params;
        params.radius = 0.35f;
        params.mass = 20.0f;
        params.suspensionDistance = 0.2f;
        params.suspensionSpring = {.spring = 50000.0f, .damper = 5000.0f, .targetPosition = 0.5f};
        for (float z : {1.3f, -1.3f}) {
            for (float x : {-0.8f, 0.8f}) {
                wheels.push_back(world.AddWheel({.body = car, .frame = Pose(x, 0.45f, z), .params = params}));
            }
        }
    }

    static btTransform Pose(float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); }

    WheelState& Wheel(std::size_t i) { return *world.Wheel(wheels[i]); }
    bool IsFront(std::size_t i) const { return i < 2; }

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
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
            world.Step(kStep);
            ASSERT_TRUE(std::isfinite(world.BodyPose(car).getOrigin().length2())) << "after step " << i;
        }
    }

    float ForwardSpeed() { return world.Velocity(car).dot(world.BodyPose(car).getBasis().getColumn(2)); }

    PhysicsWorld world;
    BodyId car;
    std::vector<WheelId> wheels;
};

TEST_F(WheelCarTest, SettlesOnItsSuspensionWithoutJitter)
{
    Run(3.0f);
    const float height = world.BodyPose(car).getOrigin().y();
    float lowest = height, highest = height;
    for (int i = 0; i < 50; ++i) {
        Run(kStep);
        lowest = std::min(lowest, world.BodyPose(car).getOrigin().y());
        highest = std::max(highest, world.BodyPose(car).getOrigin().y());
    }
    EXPECT_LT(highest - lowest, 1e-3f);
    EXPECT_LT(world.Velocity(car).length(), 0.01f);
    EXPECT_LT(world.AngularVelocity(car).length(), 0.01f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelState& w = Wheel(i);
        EXPECT_TRUE(w.isGrounded);
        EXPECT_NEAR(w.sprungMass, 300.0f, 1.0f);
        // 300 kg on a 50 kN/m spring relaxed at mid-travel: compressed 0.1 m + 5.9 cm.
        EXPECT_NEAR(w.compression, 0.159f, 0.01f);
        EXPECT_NEAR(w.hit.force, 300.0f * 9.81f, 60.0f);
        EXPECT_GT(w.hit.normal.y(), 0.99f);
        EXPECT_NEAR(w.Rpm(), 0.0f, 0.5f);
    }
}

TEST_F(WheelCarTest, AcceleratesUnderMotorTorqueToASteadySpeed)
{
    Run(1.0f);
    Drive(300.0f);
    Run(2.0f);
    EXPECT_GT(ForwardSpeed(), 2.0f);
    EXPECT_GT(world.BodyPose(car).getOrigin().z(), 1.0f) << "forward is +Z";
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_GT(Wheel(i).Rpm(), 0.0f);
        EXPECT_GT(Wheel(i).hit.forwardSlip, 0.0f) << "drive makes the tread run ahead";
        EXPECT_LT(Wheel(i).hit.forwardSlip, 0.4f) << "but a car this heavy does not spin its wheels";
    }
    Run(25.0f);
    const float speed = ForwardSpeed();
    Run(3.0f);
    EXPECT_NEAR(ForwardSpeed(), speed, 0.02f * speed) << "drag balances the drive";
    // Rolling wheels turn at the speed of the road.
    EXPECT_NEAR(Wheel(0).angularVelocity * 0.35f, speed, 0.05f * speed);
    EXPECT_NEAR(world.BodyPose(car).getOrigin().x(), 0.0f, 0.05f) << "a straight car stays straight";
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
        world.SetBodyPose(car, Pose(0, 0.1f, 0));
        world.SetVelocity(car, btVector3(0, 0, 0));
        world.SetAngularVelocity(car, btVector3(0, 0, 0));
        Drive(0.0f, 0.0f, 0.0f);
        Run(1.0f);
        Drive(250.0f, 0.0f, c.steer);
        Run(4.0f);
        EXPECT_GT(c.yawSign * world.AngularVelocity(car).y(), 0.1f) << c.steer;
        EXPECT_GT(c.yawSign * world.BodyPose(car).getOrigin().x(), 1.0f) << c.steer;
        EXPECT_GT(c.yawSign * Wheel(0).hit.forwardDir.x(), 0.0f) << "the front wheel points into the turn";
        // Cornering pushes the tyres towards the inside: their patches slide outwards, to the left in a right turn.
        EXPECT_LT(c.yawSign * Wheel(2).hit.sidewaysSlip, 0.0f) << c.steer;
    }
}

TEST_F(WheelCarTest, BrakeTorqueStopsTheCar)
{
    Run(1.0f);
    Drive(400.0f);
    Run(4.0f);
    ASSERT_GT(ForwardSpeed(), 5.0f);
    Drive(0.0f, 1500.0f);
    Run(0.1f);
    EXPECT_LT(Wheel(0).hit.forwardSlip, 0.0f) << "braking makes the tread lag the road";
    Run(6.0f);
    EXPECT_LT(world.Velocity(car).length(), 0.05f);
    EXPECT_NEAR(Wheel(0).Rpm(), 0.0f, 0.5f);
}

TEST_F(WheelCarTest, MaximalBrakeTorqueLocksTheWheelsWithoutNaN)
{
    Run(1.0f);
    Drive(400.0f);
    Run(4.0f);
    Drive(0.0f, FLT_MAX);
    Run(0.2f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_EQ(Wheel(i).angularVelocity, 0.0f);
        EXPECT_LT(Wheel(i).hit.forwardSlip, -0.5f) << "locked wheels slide";
        EXPECT_TRUE(std::isfinite(Wheel(i).hit.force));
    }
    Run(6.0f);
    EXPECT_LT(world.Velocity(car).length(), 0.05f);
    const btVector3 p = world.BodyPose(car).getOrigin();
    EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
    // Held still, it also stays still on the spot.
    const btVector3 before = world.BodyPose(car).getOrigin();
    Run(2.0f);
    EXPECT_LT(world.BodyPose(car).getOrigin().distance(before), 0.005f);
}

TEST_F(WheelCarTest, WheelPoseFollowsSuspensionSteerAndSpin)
{
    Run(2.0f);
    btTransform pose = world.WheelWorldPose(wheels[0]);
    EXPECT_NEAR(pose.getOrigin().y(), 0.35f, 0.005f) << "the tyre stands on the ground: centre one radius up";
    Drive(0.0f, 0.0f, 30.0f);
    Run(kStep);
    pose = world.WheelWorldPose(wheels[0]);
    const btVector3 rolling = pose.getBasis().getColumn(2);
    EXPECT_NEAR(std::atan2(rolling.x(), rolling.z()) * 57.29578f, 30.0f, 0.5f);
    EXPECT_NEAR(world.WheelWorldPose(wheels[2]).getBasis().getColumn(2).x(), 0.0f, 1e-3f) << "rear wheels unsteered";
}

TEST_F(WheelCarTest, WheelsInTheAirSpinFreelyAndReadNoGround)
{
    world.SetBodyPose(car, Pose(0, 20, 0));
    Drive(100.0f);
    Run(0.3f);
    const WheelState& w = Wheel(0);
    EXPECT_FALSE(w.isGrounded);
    EXPECT_EQ(w.hit.normal, btVector3(0, 0, 0));
    EXPECT_EQ(w.hit.forwardSlip, 0.0f);
    EXPECT_GT(w.Rpm(), 100.0f);
    EXPECT_EQ(w.compression, 0.0f);
}

} // namespace
} // namespace Platform::Physics
