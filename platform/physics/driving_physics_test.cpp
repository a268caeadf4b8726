// What a player trusts of the driving physics: a car that rolls, holds and stops where a real one would, contacts
// that do not flicker, and bodies that move smoothly in every frame. The car has the shipped basic car's tuning
// (assets/Templates/Vehicles/car_basic.json) and its brake torque.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace Platform::Physics {
namespace {

// At 50 steps a second, a body moving at 3 m/s covers 3 * 0.02 = 0.06 m in each step, the lag that
// the interpolation test checks for.
constexpr float kStep = 0.02f;
constexpr float kBrakeTorque = 1500.0f; // the vehicles' maxBrakingTorque
constexpr float kWheelRadius = 0.34f;

// Pitch turns about X, so ground and car given the same angle stay parallel. Left at zero, it
// gives an upright placement.
Pose At(Vector3 position, float pitchDegrees = 0.0f)
{
    return Pose(position, Quaternion::Euler(pitchDegrees, 0, 0));
}

// A slope that falls towards +Z by `degrees`, and on it a car facing downhill.
class SlopeCar {
public:
    // The body needs its id before the chassis box and the wheels can name it as their owner.
    explicit SlopeCar(float degrees) : pitch(degrees)
    {
        // Box takes half extents: the slab is 1 m thick, and with its centre 0.5 m down, its top
        // passes through the origin. The 400 m half length keeps the car from running off the end.
        world.AddCollider({.shape = ColliderShape::Box({50, 0.5f, 400}), .pose = At(Down(0.5f), pitch)});
        car = world.AddBody({.pose = At(Down(-0.8f), pitch),
                             .mass = 1200,
                             .drag = 0.05f,
                             .angularDrag = 0.5f,
                             .centerOfMass = Vector3(0, 0.2f, 0)});
        // The chassis box spans 0.2 to 1.0 m above the body's origin, leaving room below it for
        // the wheels to carry the car.
        world.AddCollider({.shape = ColliderShape::Box({0.9f, 0.4f, 2.1f}), .pose = At({0, 0.6f, 0}), .body = car});
        WheelParams params;
        params.radius = kWheelRadius;
        params.mass = 20.0f;
        params.suspensionDistance = 0.3f;
        params.suspensionSpring = {.spring = 35000.0f, .damper = 4500.0f, .targetPosition = 0.5f};
        for (float z : {1.3f, -1.3f}) {
            for (float x : {-0.8f, 0.8f}) wheels.push_back(world.AddWheel({.body = car, .frame = At({x, 0, z}), .params = params}));
        }
    }

    // The torque goes to each wheel in full, not shared between them, and Run leaves it in place
    // until the next call.
    void Brake(float torque)
    {
        for (WheelId w : wheels) world.Wheel(w)->brakeTorque = torque;
    }
    void Run(float seconds)
    {
        // Rounding to the nearest count keeps a quotient just under a whole number from losing a
        // step: Run(10.0f) makes 500 steps and Run(kStep) exactly one.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world.Step(kStep);
    }
    // Along the slope, downhill positive.
    float Travel() const { return Vector3::Dot(world.BodyPose(car).position, Downhill()); }
    float Speed() const { return Vector3::Dot(world.Velocity(car), Downhill()); }
    void Launch(float speed)
    {
        world.SetVelocity(car, Downhill() * speed);
        // The wheels get the spin that matches rolling, 20 / 0.34 = about 59 rad/s at 20 m/s. Left
        // at rest, they would begin by skidding and slow the car.
        for (WheelId w : wheels) world.Wheel(w)->angularVelocity = speed / kWheelRadius;
    }

    PhysicsWorld world;

private:
    // A point `depth` below the slope's surface through the origin (negative: above it).
    Vector3 Down(float depth) const { return Quaternion::Euler(pitch, 0, 0) * Vector3(0, -depth, 0); }
    Vector3 Downhill() const { return Quaternion::Euler(pitch, 0, 0) * Vector3::Forward(); }

    float pitch;
    BodyId car;
    std::vector<WheelId> wheels;
};

TEST(DrivingPhysicsTest, CarsRollHoldAndStopAsTheRoadAndTheBrakesSay)
{
    // The slope is fixed when the car is built, so each case gives it as data and its check only
    // drives.
    struct Case {
        std::string name;
        float slope; // degrees
        std::function<void(SlopeCar&)> check;
    };
    const std::vector<Case> cases = {
        {"released on 10 degrees after a 10 s hold, it rolls down", 10.0f,
         [](SlopeCar& car) {
             car.Brake(kBrakeTorque);
             car.Run(10.0f); // long enough for the body to fall asleep on its brakes
             const float held = car.Travel();
             // This writes to the wheels alone and does nothing to wake the body, so the checks
             // below fail if a sleeping car ignores its released brakes.
             car.Brake(0.0f);
             car.Run(3.0f);
             EXPECT_GT(car.Travel() - held, 3.0f);
             EXPECT_GT(car.Speed(), 2.0f);
         }},
        {"coasting on 2 degrees, it keeps rolling", 2.0f,
         [](SlopeCar& car) {
             car.Launch(0.5f);
             car.Run(20.0f);
             const float before = car.Travel();
             car.Run(5.0f);
             // 2.5 m in 5 s is an average of 0.5 m/s, the launch speed: after 20 s the car must
             // not have lost pace.
             EXPECT_GT(car.Travel() - before, 2.5f);
             EXPECT_GT(car.Speed(), 0.5f);
         }},
        {"braked on 10 degrees, it moves less than 1 mm in 10 s", 10.0f,
         [](SlopeCar& car) {
             car.Brake(kBrakeTorque);
             car.Run(1.0f); // down on its springs
             const float held = car.Travel();
             car.Run(10.0f);
             // The absolute value also catches a car that creeps uphill.
             EXPECT_LT(std::fabs(car.Travel() - held), 1e-3f);
         }},
        {"braking from 20 m/s at the vehicles' brake torque, it stops within 25 m", 0.0f,
         [](SlopeCar& car) {
             car.Run(1.0f);
             car.Launch(20.0f);
             const float start = car.Travel();
             car.Brake(kBrakeTorque);
             // One step at a time, for at most 500 steps or 10 s. The speed check after the loop
             // tells a real stop from running out of time.
             for (int i = 0; i < 500 && car.Speed() > 0.05f; ++i) car.Run(kStep);
             EXPECT_LE(car.Speed(), 0.05f);
             // Stopping from 20 m/s within 25 m takes an average of 20 * 20 / (2 * 25) = 8 m/s².
             EXPECT_LT(car.Travel() - start, 25.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no speed, brake torque or sleep state carries over.
        SlopeCar car(c.slope);
        c.check(car);
    }
}

TEST(DrivingPhysicsTest, ABoxPushedAgainstAWallEntersOnceAndNeverExits)
{
    PhysicsWorld world;
    world.AddCollider({.shape = ColliderShape::Box({20, 0.5f, 20}), .pose = At({0, -0.5f, 0})});
    // The wall's near face is at 1.25 - 0.25 = 1 m, so the box, 0.5 m from centre to side, meets
    // it with its centre at x = 0.5.
    const ColliderId wall = world.AddCollider({.shape = ColliderShape::Box({0.25f, 1, 5}), .pose = At({1.25f, 1, 0})});
    const BodyId box = world.AddBody({.pose = At({0, 0.5f, 0}), .mass = 20});
    const ColliderId boxCollider = world.AddCollider({.shape = ColliderShape::Box({0.5f, 0.5f, 0.5f}), .body = box});
    int enters = 0, exits = 0;
    for (int i = 0; i < static_cast<int>(10.0f / kStep); ++i) {
        world.AddForce(box, Vector3(150, 0, 0)); // more than the ground's friction holds
        world.Step(kStep);
        for (const ContactEvent& e : world.Events()) {
            // Either collider may be reported as a, so both orders count. The box's contact with
            // the ground is left out.
            if (!((e.a == wall && e.b == boxCollider) || (e.a == boxCollider && e.b == wall))) continue;
            enters += e.phase == ContactPhase::Enter ? 1 : 0;
            exits += e.phase == ContactPhase::Exit ? 1 : 0;
        }
    }
    EXPECT_NEAR(world.BodyPose(box).position.x, 0.5f, 0.05f) << "resting against the wall";
    // Stay events count as neither, so a contact that flickers shows up as a second enter and an
    // exit.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

// Time moves only when the test sets it, so frame lengths do not depend on the machine.
class FrameClock final : public Clock {
public:
    double Now() const override { return now; }
    double now = 0.0;
};

TEST(DrivingPhysicsTest, AnInterpolatedBodyIsShownFurtherOnInEveryFrameOf60HzOver50HzSteps)
{
    FrameClock clock;
    Engine engine(clock);
    PhysicsSystem physics(engine);
    auto makeBody = [](const char* name, RigidbodyInterpolation interpolation, float z) -> Rigidbody& {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition({0, 0, z});
        auto& body = object.AddComponent<Rigidbody>();
        // Without gravity the sphere moves along X alone. The two bodies are 5 m apart in Z and
        // never meet.
        body.Configure({.useGravity = false, .interpolation = interpolation});
        object.AddComponent<SphereCollider>();
        body.SetVelocity(Vector3(3, 0, 0));
        return body;
    };
    Rigidbody& smooth = makeBody("Smooth", RigidbodyInterpolation::Interpolate, 0.0f);
    Rigidbody& stepped = makeBody("Stepped", RigidbodyInterpolation::None, 5.0f);
    int smoothStills = 0, steppedStills = 0;
    float smoothLast = 0.0f, steppedLast = 0.0f;
    // 120 frames last 2 s, enough for about 100 steps, so some 20 frames run no step. The stepped
    // body must stand still in more than 10.
    for (int frame = 0; frame < 120; ++frame) {
        clock.now += 1.0 / 60.0;
        engine.Tick();
        const float smoothX = smooth.GetTransform().Position().x;
        const float steppedX = stepped.GetTransform().Position().x;
        if (frame > 0) {
            // Anything but a strict advance counts as a still, a move backwards included.
            smoothStills += smoothX > smoothLast ? 0 : 1;
            steppedStills += steppedX > steppedLast ? 0 : 1;
        }
        smoothLast = smoothX;
        steppedLast = steppedX;
        // Shown at most one step behind where the simulation has it.
        EXPECT_LE(smoothX, smooth.Position().x + 1e-5f);
        EXPECT_GT(smoothX, smooth.Position().x - 3.0f * kStep - 1e-4f);
    }
    EXPECT_EQ(smoothStills, 0);
    EXPECT_GT(steppedStills, 10) << "without interpolation, frames that ran no step show no movement";
    // The stepped body shows the simulation's own position. Interpolation trails it by up to 0.06
    // m, less as a frame falls later between two steps, hence the tolerance.
    EXPECT_NEAR(smoothLast, steppedLast - 3.0f * kStep, 0.02f) << "one step behind the simulation";
}

} // namespace
} // namespace Platform::Physics
