/*
 * Drives the steering wheel and the slider with posted touch events and checks the input that the
 * manager publishes. The fixture creates the input system, one manager and a canvas first, and
 * each test adds its surfaces to them. A touch is followed by a frame before its result is read.
 * The later tests cover which surface the manager treats as current and how a surface finds a
 * manager created after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/input/input_manager.h"
#include "game/input/slider.h"
#include "game/input/steering_wheel.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_transform.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/screen_rects.h"

namespace Rovanta {
namespace {

using Platform::InputEvent;
using Platform::Vector2;

// A game scene with an input manager and a touch surface at (500, 300), 400 pixels square; touches go through the
// real input system.
class SteeringSurfaceTest : public Testing::EngineTest {
protected:
    static constexpr Vector2 Centre{500, 300};

    Platform::GameObject& SurfaceObject(const char* name)
    {
        return Testing::ScreenRect(name, canvas, Centre, {400, 400});
    }
    // The point at `degrees` clockwise from straight up, 100 pixels from the centre.
    static Vector2 OnCircle(float degrees)
    {
        // Taking the sine for x and the cosine for y puts 0 degrees straight up and grows
        // clockwise: 90 gives (600, 300).
        const float r = degrees * Platform::Mathf::Deg2Rad;
        return {Centre.x + 100 * std::sin(r), Centre.y + 100 * std::cos(r)};
    }
    void Touch(const InputEvent& e) { input.Post(e); }
    Vector2 Published() { return manager.Input(); }

    Platform::InputSystem input{Engine()};
    InputManager& manager = Make("InputManager").AddComponent<InputManager>();
    Platform::GameObject& canvas = Testing::ScreenCanvas();
};

TEST_F(SteeringSurfaceTest, WheelSteersBySignedTurnAngleAndIgnoresJumpsAcrossTheBack)
{
    auto& wheel = SurfaceObject("Wheel").AddComponent<SteeringWheel>();
    wheel.Configure({.steeringSensitivity = 0.5f, .maxVisualSteeringAngle = 40.0f});
    Frame();
    ASSERT_EQ(manager.CurrentInputSurface().Get(), &wheel);
    EXPECT_EQ(wheel.MaxSteeringAngle(), 90.0f);

    struct Step {
        float fingerAt;        // degrees clockwise from up
        float expectedAngle;   // degrees after the frame
        float expectedSteering;
    };
    // Touching at 30 degrees sets the reference there: the wheel starts at 0 under the finger.
    Touch(InputEvent::PointerDown(0, OnCircle(30)));
    Frame();
    EXPECT_NEAR(Published().x, 0.0f, 1e-4f);
    EXPECT_EQ(Published().y, 1.0f);
    // Angles count from the touch at 30 degrees, not from up: 75 gives 45, and 45 / 90 = 0.5. At
    // 150 the angle reads 120 while the steering stays clamped at 1. The order of the steps
    // matters, because each angle is compared with the one before it to detect a jump.
    for (const Step& s : {Step{75, 45, 0.5f}, Step{120, 90, 1.0f}, Step{150, 120, 1.0f}, Step{60, 30, 1 / 3.0f},
                          Step{15, -15, -1 / 6.0f}, Step{-15, -45, -0.5f},
                          // 150 degrees the other way in one frame: more than a full lock, so it is ignored
                          Step{135, -45, -0.5f}}) {
        Touch(InputEvent::Drag(0, OnCircle(s.fingerAt)));
        Frame();
        EXPECT_NEAR(wheel.LastAngle(), s.expectedAngle, 0.01f) << s.fingerAt;
        EXPECT_NEAR(Published().x, s.expectedSteering, 1e-4f) << s.fingerAt;
    }
    // The last step left the steering at -0.5, so the picture's z angle is 0.5 * 40 = 20. The
    // extra frame gives the wheel's Update a pass with that value already in place.
    Frame();
    EXPECT_NEAR(wheel.GetTransform().LocalEulerAngles().z, 20.0f, 0.01f) << "the picture turns against the value";

    Touch(InputEvent::PointerUp(0, OnCircle(-15)));
    Frame();
    EXPECT_EQ(Published().x, 0.0f) << "released: straight on the next frame";
    EXPECT_FALSE(wheel.IsActive());
}

TEST_F(SteeringSurfaceTest, WheelShapesItsValueByTheSensitivityCurve)
{
    auto& wheel = SurfaceObject("Wheel").AddComponent<SteeringWheel>();
    wheel.SetProperVariant(Platform::AnimationCurve::Linear(0, 0, 1, 1)); // steering = v·|v|
    Touch(InputEvent::PointerDown(0, OnCircle(0)));
    Frame();
    Touch(InputEvent::Drag(0, OnCircle(-90))); // half of the default 180-degree lock, to the left
    Frame();
    // The turn of -90 over 180 gives -0.5; the linear curve returns 0.5 for its size, so -0.5 *
    // 0.5 = -0.25 is published with the sign kept.
    EXPECT_NEAR(wheel.SteeringValue(), -0.5f, 1e-4f);
    EXPECT_NEAR(Published().x, -0.25f, 1e-4f);
}

TEST_F(SteeringSurfaceTest, WheelRefusesASensitivityThatWouldDivideByZero)
{
    auto& wheel = SurfaceObject("Wheel").AddComponent<SteeringWheel>();
    // NaN is included because it is neither above nor below zero; each refusal must log one error
    // and leave the default of 1.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        Testing::LogCapture log;
        wheel.Configure({.steeringSensitivity = bad});
        EXPECT_EQ(log.Count(Platform::LogType::Error), 1u) << bad;
        EXPECT_EQ(wheel.Settings().steeringSensitivity, 1.0f);
    }
    Touch(InputEvent::PointerDown(0, OnCircle(0)));
    Frame();
    Touch(InputEvent::Drag(0, OnCircle(45)));
    Frame();
    EXPECT_NEAR(Published().x, 0.25f, 1e-4f);
}

TEST_F(SteeringSurfaceTest, SliderSteersByKnobOffsetInHalfWidthsUnclamped)
{
    auto& object = SurfaceObject("Slider");
    auto& base = Testing::ScreenRect("Base", canvas, {0, 0}, {80, 80}, false);
    auto& knob = Testing::ScreenRect("Knob", canvas, {0, 0}, {40, 40}, false);
    auto& area = Testing::ScreenRect("Area", canvas, {500, 100}, {400, 50}, false); // x from 300 to 700
    auto& slider = object.AddComponent<Slider>();
    slider.SetParts(&base, &knob, area.GetComponent<Platform::RectTransform>());
    Frame();
    EXPECT_FALSE(base.ActiveSelf()) << "hidden until touched";
    EXPECT_EQ(Published(), Vector2(0, 1)) << "no touch yet: a zero half width gives 0, not NaN";

    // Down near the left end: the knob can travel nearly the whole width to the right.
    Touch(InputEvent::PointerDown(0, {320, 300}));
    Frame();
    EXPECT_TRUE(base.ActiveSelf());
    EXPECT_EQ(base.GetComponent<Platform::RectTransform>()->Position().x, 320.0f);
    EXPECT_EQ(slider.MaxDistance(), 200.0f);
    struct Step {
        float x;
        float steering;
    };
    // The base stays at 320 and the knob is held between 300 and 700: 420 gives 100 / 200 = 0.5,
    // 900 stops at 700 and gives 380 / 200 = 1.9, and 100 stops at 300 and gives -20 / 200 = -0.1.
    for (const Step& s : {Step{420, 0.5f}, Step{900, 1.9f}, Step{100, -0.1f}}) {
        Touch(InputEvent::Drag(0, {s.x, 310}));
        Frame();
        EXPECT_NEAR(Published().x, s.steering, 1e-4f) << s.x;
        EXPECT_EQ(Published().y, 1.0f);
    }
    EXPECT_EQ(knob.GetComponent<Platform::RectTransform>()->Position().x, 300.0f) << "the knob stops at the area's edge";
    Touch(InputEvent::PointerUp(0, {100, 310}));
    Frame();
    EXPECT_EQ(Published().x, 0.0f);
    EXPECT_FALSE(knob.ActiveSelf());
}

TEST_F(SteeringSurfaceTest, LastShownSurfaceIsCurrentAndHidingItZeroesTheInput)
{
    auto& wheelObject = SurfaceObject("Wheel");
    auto& wheel = wheelObject.AddComponent<SteeringWheel>();
    auto& sliderObject = SurfaceObject("Slider");
    auto& slider = sliderObject.AddComponent<Slider>();
    EXPECT_EQ(manager.CurrentInputSurface().Get(), &slider);
    sliderObject.SetActive(false);
    // Hiding the current surface does not hand control back to the wheel, though it is still
    // shown; below, the wheel becomes current after being hidden and shown again.
    EXPECT_FALSE(manager.CurrentInputSurface());
    Frame();
    EXPECT_EQ(Published(), Vector2(0, 0));
    wheelObject.SetActive(false);
    wheelObject.SetActive(true);
    EXPECT_EQ(manager.CurrentInputSurface().Get(), &wheel);
}

TEST_F(SteeringSurfaceTest, SurfaceShownBeforeAnyManagerRegistersOnceOneExists)
{
    Destroy(manager.GetGameObject());
    Frame();
    auto& wheelObject = SurfaceObject("Wheel");
    auto& wheel = wheelObject.AddComponent<SteeringWheel>();
    auto& hidden = SurfaceObject("Hidden").AddComponent<Slider>();
    Frames(3);
    // This slider was added after the wheel, so a wait that outlived its disabling could make it
    // current in place of the wheel.
    hidden.SetEnabled(false); // its wait must end with it
    auto& late = Make("LateManager").AddComponent<InputManager>();
    // Creating a manager does not register the waiting wheel at once; the wheel is picked up
    // during the next frame.
    EXPECT_FALSE(late.CurrentInputSurface());
    Frame();
    EXPECT_EQ(late.CurrentInputSurface().Get(), &wheel);
}

} // namespace
} // namespace Rovanta
