// The player's car on the real physics, steered by an input script through the touch wheel as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/input/input_manager.h"
#include "game/input/input_script_reader.h"
#include "game/input/steering_wheel.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "game/vehicle/test_car.h"
#include "platform/input/input_system.h"
#include "testing/screen_rects.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "testing/engine_fixture.h"

namespace Rovanta {
namespace {

using Platform::GameObject;
using Platform::Vector3;

class ScriptedDriveTest : public Testing::EngineTest {
protected:
    void Box(const char* name, Vector3 centre, Vector3 size)
    {
        GameObject& o = Make(name);
        o.GetTransform().SetPosition(centre);
        o.AddComponent<Platform::BoxCollider>().Configure({.size = size});
    }
    // A floor with a corridor 8 m wide along +Z, walls 1 m high on both sides and at the far end.
    void Course()
    {
        Box("Floor", {0, -0.5f, 40}, {40, 1, 120});
        Box("LeftWall", {-4.5f, 0.5f, 40}, {1, 1, 120});
        Box("RightWall", {4.5f, 0.5f, 40}, {1, 1, 120});
    }
    RearWheelDrive& Car()
    {
        const TestCars::TestCar car = TestCars::BuildTestCar({0, 0.1f, 0});
        GameObject& cog = Make("CentreOfMass", &car.root->GetTransform());
        cog.GetTransform().SetLocalPosition({0, 0.3f, 0});
        auto& drive = car.root->AddComponent<RearWheelDrive>();
        drive.Configure({.maxAngle = 25, .maxTorque = 400, .maxBrakingTorque = 3000});
        drive.SetParts({.wheelsParent = car.wheelsParent, .cog = &cog.GetTransform()});
        return drive;
    }
    // The steering wheel, centred at (300, 250) on the screen.
    void Wheel()
    {
        GameObject& wheel = Testing::ScreenRect("SteeringWheel", Testing::ScreenCanvas(), {300, 250}, {400, 400});
        wheel.AddComponent<SteeringWheel>().Configure({.steeringSensitivity = 0.5f});
    }

    Platform::PhysicsSystem physics{Engine()};
    Platform::InputSystem input{Engine()};
};

TEST_F(ScriptedDriveTest, AnInputScriptSteersTheCarThroughTheCorridorWithoutTouchingTheWalls)
{
    Course();
    Make("InputManager").AddComponent<InputManager>();
    Wheel();
    RearWheelDrive& drive = Car();
    // Finger on top of the wheel; straight for a while, a quarter lock to the right (22.5 degrees of the 90 of full
    // lock: 100 px from the centre that is (338.3, 342.4)), then as much to the left, and straight again.
    const auto script = ReadInputScript(R"({"steps": [
        {"time": 0.1, "type": "down", "x": 300, "y": 350},
        {"time": 1.5, "type": "drag", "x": 338.3, "y": 342.4},
        {"time": 2.1, "type": "drag", "x": 300, "y": 350},
        {"time": 2.2, "type": "drag", "x": 261.7, "y": 342.4},
        {"time": 2.8, "type": "drag", "x": 300, "y": 350},
        {"time": 6.5, "type": "up", "x": 300, "y": 350}]})");
    ASSERT_EQ(script.error, "");
    Frames(5);
    drive.StartDriving();
    input.Play(script.script);

    const Platform::Transform& car = drive.GetTransform();
    float rightmost = 0.0f, leftmostAfterRight = 0.0f, widest = 0.0f;
    for (int frame = 0; frame < 325; ++frame) { // 6.5 s
        Frame();
        const Vector3 p = car.Position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
        rightmost = std::max(rightmost, p.x);
        if (frame * 0.02 > 2.2) leftmostAfterRight = std::min(leftmostAfterRight, p.x - rightmost);
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_GT(rightmost, 0.3f) << "turning the wheel clockwise steers right";
    EXPECT_LT(leftmostAfterRight, -0.3f) << "and anticlockwise back left";
    EXPECT_LT(widest, 3.0f) << "the car stays clear of the walls (1.5 m from its centre to each)";
    EXPECT_GT(car.Position().z, 15.0f) << "and makes its way down the corridor";
    EXPECT_GT(drive.CurrentGear(), 0);
    EXPECT_GT(drive.EngineRPM(), 1000.0f);
}

} // namespace
} // namespace Rovanta
