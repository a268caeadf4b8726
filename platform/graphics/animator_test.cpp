/*
 * Plays animation clips and compares the resulting poses, states and raised marks with values
 * worked out by hand from evenly interpolated keys. The fixture builds one gate with a swinging
 * arm; its tests set a boolean parameter, let engine time pass and then read the arm's angle and
 * the marks collected by a subscription. Two further tests leave the fixture aside: one samples a
 * clip directly with no animator, the other checks by raycast that a collider follows its animated
 * object. Time moves in frames, so angles read while a clip runs get a tolerance, while held poses
 * are compared much more tightly.
 */
#include "platform/graphics/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "testing/engine_fixture.h"
#include "testing/math_expect.h"

namespace Platform {
namespace {

// A barrier whose arm swings up by 90 degrees in a second on "Opening" and back down on "Closing", with a mark
// halfway down.
std::shared_ptr<AnimatorController> GateController()
{
    auto opening = std::make_shared<AnimationClip>();
    opening->length = 1.0f;
    // The path names a child of the animator's object. The keys make the arm turn 90 degrees per
    // clip second, so the tests can work out an angle from the elapsed time: 0.5 s gives 45.
    opening->tracks.push_back({.path = "Arm", .localEulerAngles = {{0.0f, {0, 0, 0}}, {1.0f, {0, 0, 90}}}});
    auto closing = std::make_shared<AnimationClip>();
    closing->length = 1.0f;
    closing->tracks.push_back({.path = "Arm", .localEulerAngles = {{0.0f, {0, 0, 90}}, {1.0f, {0, 0, 0}}}});
    closing->events.push_back({.time = 0.5f, .functionName = "Halfway"});
    auto controller = std::make_shared<AnimatorController>();
    controller->entryState = "Closed";
    // "Closed" has no clip, so the arm stays as it was built until a transition is taken.
    controller->states = {{.name = "Closed"}, {.name = "Opening", .clip = opening}, {.name = "Closing", .clip = closing}};
    // Each transition waits for the default value, true. No transition leads back to "Closed", and
    // from there only "Opening" has an effect.
    controller->transitions = {{.from = "Closed", .to = "Opening", .parameter = "Opening"},
                               {.from = "Opening", .to = "Closing", .parameter = "Closing"},
                               {.from = "Closing", .to = "Opening", .parameter = "Opening"}};
    return controller;
}

// Members are initialised in declaration order, and this order matters: the arm needs the gate as
// its parent, and the subscription needs the animator. `marks` stands before `listening` so that
// the subscription ends before the vector it writes to is destroyed.
class AnimatorTest : public ::Testing::EngineTest {
protected:
    GameObject& gate = Make("Gate");
    Transform& arm = Make("Arm", &gate.GetTransform()).GetTransform();
    Animator& animator = AddAnimator(gate, GateController());
    std::vector<std::string> marks;
    ScopedSubscription listening{animator.AnimationEvent(), [this](const std::string& name) { marks.push_back(name); }};

    static Animator& AddAnimator(GameObject& object, std::shared_ptr<AnimatorController> controller)
    {
        auto& added = object.AddComponent<Animator>();
        added.controller = std::move(controller);
        return added;
    }
    float ArmAngle() const { return arm.LocalEulerAngles().z; }
};

TEST_F(AnimatorTest, ParameterStartsTheStateWhoseClipPlaysOnScaledTimeAndHoldsItsLastPose)
{
    Frames(10);
    EXPECT_EQ(animator.CurrentState(), "Closed");
    EXPECT_FLOAT_EQ(ArmAngle(), 0.0f) << "no clip in the entry state";
    animator.SetBool("Opening", true);
    AdvanceSeconds(0.5);
    EXPECT_EQ(animator.CurrentState(), "Opening");
    EXPECT_NEAR(ArmAngle(), 45.0f, 2.0f);
    // Half a second at this scale is 0.25 s of clip time, or 22.5 degrees on top of the 45 already
    // reached.
    Time::SetTimeScale(0.5f);
    AdvanceSeconds(0.5);
    EXPECT_NEAR(ArmAngle(), 67.5f, 2.0f) << "half a second at half the scale";
    Time::SetTimeScale(1.0f);
    // Only about 0.25 s of the clip is left, so two seconds run well past its end. The state time
    // must stop at the clip's length of 1 instead of counting on.
    AdvanceSeconds(2.0);
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f) << "a clip that does not loop holds its end";
    EXPECT_FLOAT_EQ(animator.StateTime(), 1.0f);
}

TEST_F(AnimatorTest, ZeroSpeedAndDisablingHoldTheClipWhereItIs)
{
    animator.SetBool("Opening", true);
    AdvanceSeconds(0.3);
    // The angle is measured, not assumed to be 27 degrees, so the checks for holding still can be
    // exact whatever the frame steps added up to.
    const float held = ArmAngle();
    animator.speed = 0.0f;
    AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(ArmAngle(), held);
    animator.speed = 1.0f;
    // Speed is back at 1 here, so it is the disabling alone that holds the pose.
    animator.SetEnabled(false);
    AdvanceSeconds(1.0);
    EXPECT_FLOAT_EQ(ArmAngle(), held);
    animator.SetEnabled(true);
    // 0.2 s at 90 degrees per second adds 18 degrees. A restart of the clip on enabling would
    // instead leave the arm near 18 in total.
    AdvanceSeconds(0.2);
    EXPECT_NEAR(ArmAngle(), held + 18.0f, 2.0f) << "goes on from where it was held";
    animator.speed = 2.0f;
    // At double speed 0.1 s counts as 0.2 s of clip time, adding another 18 degrees to make 36.
    AdvanceSeconds(0.1);
    EXPECT_NEAR(ArmAngle(), held + 36.0f, 2.0f);
}

TEST_F(AnimatorTest, MarkFiresOnceWhenPassedAndNotWhileHeldBeforeIt)
{
    animator.SetBool("Opening", true);
    AdvanceSeconds(1.0);
    // Parameters keep their value until set again. Were "Opening" still true, the transition from
    // "Closing" back to "Opening" would be taken soon after the gate began to close.
    animator.SetBool("Opening", false);
    animator.SetBool("Closing", true);
    // Stops at 0.4 s, short of the mark at 0.5 s; the arm has come down from 90 by 36 degrees, to
    // 54.
    AdvanceSeconds(0.4);
    EXPECT_TRUE(marks.empty());
    EXPECT_NEAR(ArmAngle(), 54.0f, 2.0f) << "the closing clip starts from its own first key";
    animator.speed = 0.0f;
    AdvanceSeconds(1.0);
    EXPECT_TRUE(marks.empty());
    animator.speed = 1.0f;
    // Clip time goes from about 0.4 s to 0.6 s and so crosses the mark once.
    AdvanceSeconds(0.2);
    EXPECT_EQ(marks, std::vector<std::string>{"Halfway"});
    // Runs past the end of a clip that does not loop: the mark must not be raised again while the
    // last pose is held.
    AdvanceSeconds(2.0);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_FLOAT_EQ(ArmAngle(), 0.0f);
}

TEST_F(AnimatorTest, LoopingClipRaisesItsMarksEveryTurnInOrder)
{
    auto blink = std::make_shared<AnimationClip>();
    blink->length = 0.5f;
    blink->loop = true;
    // With no path given, the track moves the animator's own object, which is why the lamp's
    // transform is read below.
    blink->tracks.push_back({.localPosition = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}}});
    blink->events = {{.time = 0.0f, .functionName = "Start"}, {.time = 0.25f, .functionName = "Middle"}};
    auto controller = std::make_shared<AnimatorController>();
    controller->entryState = "Blink";
    controller->states = {{.name = "Blink", .clip = blink}};
    GameObject& lamp = Make("Lamp");
    auto& looping = AddAnimator(lamp, controller);
    std::vector<std::string> seen;
    ScopedSubscription listen(looping.AnimationEvent(), [&](const std::string& name) { seen.push_back(name); });
    // 1.1 s is two full turns of 0.5 s and 0.1 s of a third. "Start" at time 0 counts on entering
    // the state and again at each wrap, hence three of them to two "Middle". The height is then
    // 0.1 / 0.5 = 0.2.
    AdvanceSeconds(1.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Middle", "Start", "Middle", "Start"}));
    EXPECT_NEAR(lamp.GetTransform().LocalPosition().y, 0.2f, 0.05f) << "wrapped to the clip's start";
    // Two turns in one frame, from about 0.1 s into the clip, pass Middle, Start, Middle and
    // Start: four marks on top of the five already seen.
    looping.speed = 50.0f;
    Frame();
    EXPECT_EQ(seen.size(), 9u) << "a frame of two turns passes every turn's marks";
}

TEST(AnimationClipTest, TracksPlaceTheirObjectsBetweenKeysAndHoldTheEnds)
{
    Testing::FramePump pump;
    GameObject& root = GameObject::Create("Root");
    Transform& lid = GameObject::Create("Lid", &GameObject::Create("Box", &root.GetTransform()).GetTransform())
                         .GetTransform();
    lid.SetLocalScale({2, 2, 2});
    AnimationClip clip{.length = 2.0f};
    clip.tracks.push_back({.path = "Box/Lid",
                           .localPosition = {{1.0f, {0, 0, 0}}, {2.0f, {4, 0, 0}}},
                           .localRotation = {{0.0f, Quaternion::Identity()}, {2.0f, Quaternion::Euler(0, 90, 0)}}});
    // A path that finds no object must be passed over without disturbing the other track.
    clip.tracks.push_back({.path = "Missing", .localPosition = {{0.0f, {9, 9, 9}}}});
    struct Case {
        float time;
        Vector3 position;
        float yaw;
    };
    // At 0 the position has not reached its first key, at 1 s, and takes that key's value. At 1.5
    // the position is halfway from 0 to 4 and the yaw is 1.5 / 2 of 90, or 67.5. At 3 both are
    // past their last keys and hold them.
    for (const Case& c : {Case{0.0f, {0, 0, 0}, 0}, Case{1.5f, {2, 0, 0}, 67.5f}, Case{3.0f, {4, 0, 0}, 90}}) {
        clip.Sample(root, c.time);
        Testing::ExpectNear(lid.LocalPosition(), c.position);
        EXPECT_NEAR(lid.LocalEulerAngles().y, c.yaw, 1e-2f) << "at " << c.time;
        Testing::ExpectNear(lid.LocalScale(), {2, 2, 2}); // no scale keys: untouched
    }
}

TEST(AnimatorPhysicsTest, AnimatedKinematicColliderMovesWithItsObject)
{
    Testing::FramePump pump;
    PhysicsSystem physics(pump.Engine());
    GameObject& gate = GameObject::Create("Gate");
    GameObject& bar = GameObject::Create("Bar", &gate.GetTransform());
    bar.AddComponent<Rigidbody>().SetIsKinematic(true);
    bar.AddComponent<BoxCollider>().Configure({.size = {4, 0.2f, 0.2f}});
    auto lift = std::make_shared<AnimationClip>();
    lift->length = 1.0f;
    lift->tracks.push_back({.path = "Bar", .localPosition = {{0.0f, {0, 1, 0}}, {1.0f, {0, 5, 0}}}});
    auto controller = std::make_shared<AnimatorController>();
    controller->entryState = "Lift";
    controller->states = {{.name = "Lift", .clip = lift}};
    // Gives the height of the bar's top under a ray dropped at x = 1, within the bar's reach of 2
    // to either side. A miss gives -1, which matches none of the expected heights.
    const auto heightHit = [&] {
        const auto hit = physics.Raycast({1, 10, 0}, Vector3::Down(), 20.0f);
        return hit ? hit->point.y : -1.0f;
    };
    pump.Frames(2);
    // The bar is 0.2 tall and centred at height 0, so its top is at 0.1.
    EXPECT_NEAR(heightHit(), 0.1f, 1e-3f) << "before the animator comes";
    gate.AddComponent<Animator>().controller = controller;
    pump.Frames(3);
    // The clip starts at height 1, so the top starts at 1.1 and rises 4 m per second; 1.26 is 0.04
    // s into that rise.
    EXPECT_NEAR(heightHit(), 1.26f, 0.1f) << "placed at the clip's start, then a step behind it";
    pump.AdvanceSeconds(2.0);
    EXPECT_NEAR(heightHit(), 5.1f, 1e-3f);
}

} // namespace
} // namespace Platform
