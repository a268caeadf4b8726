// The chase camera behind a vehicle moving on the real physics.
#include <gtest/gtest.h>

#include <cmath>

#include "game/input/input_manager.h"
#include "game/vehicle/camera_follower.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/test_car.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "testing/engine_fixture.h"

namespace Rovanta {
namespace {

using Platform::Vector3;

// Gives each test a physics system on the fixture's engine, a camera with known settings and a way
// to measure where that camera sits relative to its target.
class CameraFollowerTest : public Testing::EngineTest {
protected:
    // The settings make the expected distance easy to work out: 10 m plus half the speed, so 16 m
    // at 12 m/s. `body` may be null; the camera then counts the speed as 0 and stays at 10 m.
    CameraFollower& Camera(Platform::Transform& target, Platform::Rigidbody* body)
    {
        auto& camera = Make("ChaseCamera").AddComponent<CameraFollower>();
        camera.distance = 10.0f;
        camera.height = 5.0f;
        camera.distanceMultiplier = 0.5f;
        camera.lookAtHeight = 1.0f;
        camera.target = target;
        camera.parentRigidbody = body;
        return camera;
    }
    // How far behind the target the camera is along the target's heading, and how far off to the side.
    static std::pair<float, float> Behind(const CameraFollower& camera, const Platform::Transform& target)
    {
        Vector3 offset = camera.GetTransform().Position() - target.Position();
        offset.y = 0.0f;
        Vector3 forward = target.Forward();
        forward.y = 0.0f;
        forward = forward.Normalized();
        // The offset is split along the heading. With forward (0, 0, 1) and an offset of (3, 0,
        // -10), `behind` is 10, and adding forward times 10 back leaves (3, 0, 0), so `side` is 3.
        // A camera in front of the target would give a negative `behind`.
        const float behind = -Vector3::Dot(offset, forward);
        const float side = (offset + forward * behind).Magnitude();
        return {behind, side};
    }

    Platform::PhysicsSystem physics{Engine()};
};

// Runs the same check standing and at 12 m/s, expecting 10 m and 16 m. Without gravity or drag the
// glider keeps its speed and height, so the camera has a steady state to settle into. The 30
// degree heading makes sure that the camera follows the target's yaw and not a world axis.
TEST_F(CameraFollowerTest, ItSettlesFartherBehindTheFasterTheBodyGlides)
{
    for (const float speed : {0.0f, 12.0f}) {
        SCOPED_TRACE(speed);
        auto& glider = Make("Glider");
        glider.GetTransform().SetPositionAndRotation({0, 1, 0}, Platform::Quaternion::Euler(0, 30, 0));
        glider.AddComponent<Platform::SphereCollider>().Configure({.radius = 0.5f});
        auto& body = glider.AddComponent<Platform::Rigidbody>();
        body.Configure({.mass = 1000, .drag = 0, .angularDrag = 0, .useGravity = false,
                        .interpolation = Platform::RigidbodyInterpolation::Interpolate});
        Frame();
        body.SetVelocity(glider.GetTransform().Forward() * speed);
        auto& camera = Camera(glider.GetTransform(), &body);
        AdvanceSeconds(6.0, 1.0 / 60.0); // frames between the fixed steps: the interpolated placement is followed
        const auto [behind, side] = Behind(camera, glider.GetTransform());
        EXPECT_NEAR(camera.UsedDistance(), 10.0f + speed * 0.5f, 0.05f);
        EXPECT_NEAR(behind, 10.0f + speed * 0.5f, 0.1f);
        EXPECT_NEAR(side, 0.0f, 0.05f);
        EXPECT_NEAR(camera.GetTransform().Position().y, 1.0f + 5.0f, 0.05f);
        // Looking at the point above the target.
        const Vector3 look = (glider.GetTransform().Position() + Vector3{0, 1, 0} - camera.GetTransform().Position()).Normalized();
        // A dot product above 0.9999 means the two directions differ by less than about 0.8
        // degrees.
        EXPECT_GT(Vector3::Dot(camera.GetTransform().Forward(), look), 0.9999f);
        // The next pass makes its glider at the same spot, so the old pair is destroyed and a
        // frame is run before it starts.
        Platform::Destroy(glider);
        Platform::Destroy(camera.GetGameObject());
        Frame();
    }
}

// Takes one car through standing, driving and stopping, and compares the camera's distance with
// the car's real speed in each phase, because the speed the car reaches depends on the physics.
TEST_F(CameraFollowerTest, BehindADrivenCarItPullsBackWhileItDrivesAndSettlesAtItsDistanceWhenItStops)
{
    auto& floor = Make("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 100});
    floor.AddComponent<Platform::BoxCollider>().Configure({.size = {60, 1, 300}});
    Make("InputManager").AddComponent<InputManager>();
    Make("Pedal").AddComponent<TestCars::FixedSurface>();
    const TestCars::TestCar car = TestCars::BuildTestCar({0, 0.1f, 0});
    auto& drive = car.root->AddComponent<RearWheelDrive>();
    drive.Configure({.maxAngle = 25, .maxTorque = 400, .maxBrakingTorque = 3000});
    drive.SetParts({.wheelsParent = car.wheelsParent});
    auto& camera = Camera(car.root->GetTransform(), car.root->GetComponent<Platform::Rigidbody>());
    AdvanceSeconds(3.0);
    EXPECT_NEAR(camera.UsedDistance(), 10.0f, 0.05f) << "standing";

    drive.StartDriving();
    AdvanceSeconds(4.0);
    const float speed = drive.Rig()->Velocity().Magnitude();
    // A car that barely moved would make the next check say little. At 3 m/s the bound below is
    // already 10.75 m, well clear of the standing distance.
    ASSERT_GT(speed, 3.0f);
    // The bound asks for only half of the full extra distance, because the easing lags while the
    // car speeds up. At 8 m/s the full extra is 4 m and the check wants more than 2 m.
    EXPECT_GT(camera.UsedDistance(), 10.0f + 0.5f * speed * 0.5f) << "the distance grows with the speed";

    drive.StopDriving();
    AdvanceSeconds(8.0);
    // The distance returns to 10 m only if the car has really stopped; a leftover 0.05 m/s adds no
    // more than 0.025 m, which the tolerance below absorbs.
    ASSERT_LT(drive.Rig()->Velocity().Magnitude(), 0.05f);
    const auto [behind, side] = Behind(camera, car.root->GetTransform());
    EXPECT_NEAR(behind, 10.0f, 0.1f);
    EXPECT_NEAR(side, 0.0f, 0.1f);
}

// Lets the camera settle at yaw 350, turns the target to 10 and watches the yaw in every frame.
// The final yaw alone would not tell a 20 degree turn from one of 340 degrees the other way.
TEST_F(CameraFollowerTest, AYawAcrossNorthTurnsTheCameraTheShortWayRound)
{
    auto& target = Make("Target");
    target.GetTransform().SetEulerAngles({0, 350, 0});
    auto& camera = Camera(target.GetTransform(), nullptr);
    AdvanceSeconds(3.0);
    // DeltaAngle is used because 350 and -10 are the same heading, which a plain subtraction would
    // report as 360 apart.
    ASSERT_NEAR(Platform::Mathf::DeltaAngle(camera.CurrentRotationAngle(), 350.0f), 0.0f, 0.01f);

    target.GetTransform().SetEulerAngles({0, 10, 0});
    float farthest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frame();
        const float yaw = camera.GetTransform().EulerAngles().y;
        // Every yaw on the way lies within the 20 degrees across north, never round by the south.
        farthest = std::max(farthest, std::fabs(Platform::Mathf::DeltaAngle(0.0f, yaw)));
    }
    // Both ends lie 10 degrees from north, so the short way never exceeds 10 apart from the half
    // degree of tolerance, while the long way would pass through 180.
    EXPECT_LE(farthest, 10.5f);
    EXPECT_NEAR(Platform::Mathf::DeltaAngle(camera.GetTransform().EulerAngles().y, 10.0f), 0.0f, 0.05f);
}

} // namespace
} // namespace Rovanta
