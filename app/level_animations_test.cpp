// The animated level objects as shipped, played through the real launch and each level's recorded script: a parking
// gate swings open over its clip once its activator switches it, the barrier of level 5 holds its closing clip at
// the pause mark while the car is under it and closes behind it, and the flag of level 7 waves once its quick-time
// activator starts it from idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/course_test_session.h"
#include "game/levels/parking_gate.h"
#include "game/levels/quick_time_event.h"
#include "platform/engine/engine.h"
#include "platform/graphics/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace {

using namespace Rovanta;

// Each test calls Drive first, then looks up its objects in the level now loaded, waits with
// RunUntil for a change in the game, and from there steps by fractions of the clip's own length,
// so a retimed clip moves the checks with it.
class LevelAnimationsTest : public Rovanta::Testing::CourseSession {
protected:
    // Starts level `index` and drives it by its shipped script.
    void Drive(int index)
    {
        // The index counts from zero: 4 is level 5 and 6 is level 7. A failed assertion here
        // leaves Drive but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(StartCourse(index));
        auto script = ReadInputScript(Rovanta::Testing::ReadText(Rovanta::Testing::CourseScriptPath(index)));
        ASSERT_EQ(script.error, "");
        PlayScript(std::move(script.script));
        PressDrive();
    }

    static const Platform::AnimationClip& ClipOf(const Platform::Animator& animator, const std::string& state)
    {
        const Platform::AnimatorState* found = animator.controller->FindState(state);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns a reference.
        EXPECT_NE(found, nullptr) << state;
        EXPECT_NE(found->clip, nullptr) << state;
        return *found->clip;
    }

    // Degrees turned away from the authored rest pose (the identity).
    static float Turned(const Platform::Transform& transform)
    {
        // This equals the swing as long as the rest pose stays the identity; a boom authored at
        // another angle would shift the bounds in these tests.
        return Platform::Quaternion::Angle(transform.LocalRotation(), Platform::Quaternion::Identity());
    }
};

TEST_F(LevelAnimationsTest, AParkingGateSwingsOpenOverItsClipAndItsBarLeavesTheRoad)
{
    Drive(0);
    Platform::Ref<ParkingGate> gate = ParkingGate::instance;
    ASSERT_TRUE(gate);
    const auto* animator = gate->GetGameObject().GetComponent<Platform::Animator>();
    ASSERT_NE(animator, nullptr);
    const Platform::Transform* boom = gate->GetTransform().Find("Boom");
    ASSERT_NE(boom, nullptr);
    const Platform::Vector3 above = gate->GetTransform().Position() + Platform::Vector3{0, 5, 0};
    // The ray starts 5 above the gate and reaches 5 below it. The bar counts as across the road
    // when it is the first thing hit; a miss, or the road itself, counts as clear.
    const auto barAcrossTheRoad = [&] {
        const auto hit = Platform::PhysicsSystem::Current().Raycast(above, Platform::Vector3::Down(), 10.0f);
        return hit && hit->collider->Name() == "Bar";
    };
    EXPECT_TRUE(barAcrossTheRoad()) << "a closed gate stands across the road";

    ASSERT_TRUE(RunUntil([&] { return gate->IsOpened(); }, 30.0)) << Story();
    // RunUntil stops as soon as the gate reports opened, so little of the clip can have played by
    // now.
    EXPECT_LT(Turned(*boom), 2.0f) << "it starts to swing in the frame it is switched";
    const float length = ClipOf(*animator, "Opening").length;
    // Halfway through an 80 degree swing is about 40; the bounds of 20 and 60 leave room for a
    // swing that is not even.
    pump.AdvanceSeconds(length / 2);
    EXPECT_EQ(animator->CurrentState(), "Opening");
    EXPECT_GT(Turned(*boom), 20.0f);
    EXPECT_LT(Turned(*boom), 60.0f) << "on its way up";
    // The extra 0.1 s carries the animator past the clip's end, so the final pose is reached
    // however the frames divide its length.
    pump.AdvanceSeconds(length / 2 + 0.1);
    EXPECT_NEAR(Turned(*boom), 80.0f, 0.1f);
    EXPECT_FALSE(barAcrossTheRoad());
}

TEST_F(LevelAnimationsTest, TheBarrierHoldsItsClosingClipWhileTheCarIsUnderItAndClosesBehindIt)
{
    Drive(4);
    auto* hold = Platform::FindObjectOfType<ParkingGate_HoldTillVehicleExitTrigger>();
    ASSERT_NE(hold, nullptr);
    auto* animator = hold->GetGameObject().GetComponent<Platform::Animator>();
    const Platform::Transform* boom = hold->GetTransform().Find("Boom");
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(Turned(*boom), 80.0f, 0.1f) << "raised until the car comes";

    ASSERT_TRUE(RunUntil([&] { return hold->IsEntered(); }, 60.0)) << Story();
    // The pause shows as a speed of exactly zero, and it has to come within a second of the car's
    // entry.
    ASSERT_TRUE(RunUntil([&] { return animator->speed == 0.0f; }, 1.0)) << "the pause mark was never reached";
    EXPECT_FALSE(hold->IsExit()) << "held while the car is under it";
    EXPECT_EQ(animator->CurrentState(), "Closing");
    const float heldAt = animator->StateTime();
    const float heldAngle = Turned(*boom);
    // The clip is already in its closing state, yet the boom is still raised: the pause mark lies
    // before the bar starts to come down.
    EXPECT_NEAR(heldAngle, 80.0f, 0.1f);
    float drift = 0.0f;
    // The condition doubles as a probe: at each check before the exit it keeps the largest
    // deviation from the held angle. The check that first sees the exit is left out, as the clip
    // may have moved on by then.
    ASSERT_TRUE(RunUntil([&] {
        if (!hold->IsExit()) drift = std::max(drift, std::abs(Turned(*boom) - heldAngle));
        return hold->IsExit();
    }, 5.0));
    EXPECT_EQ(drift, 0.0f) << "the barrier moved while the car was under it";
    EXPECT_NEAR(animator->StateTime(), heldAt, 0.03f) << "resumed from the mark in the frame the car left";
    EXPECT_EQ(animator->speed, 1.0f);

    // The clip resumes from its mark, so a full length is more than what remains and the boom
    // surely reaches its end.
    pump.AdvanceSeconds(ClipOf(*animator, "Closing").length);
    EXPECT_NEAR(Turned(*boom), 0.0f, 0.1f) << "down behind the car";
    ASSERT_TRUE(RunToResult(20.0)) << Story();
    EXPECT_TRUE(rules->levelPassed) << Story();
}

TEST_F(LevelAnimationsTest, TheFlagWavesOnceItsQuickTimeActivatorStartsItFromIdle)
{
    Drive(6);
    auto* flag = Platform::FindObjectOfType<QTE_Animator>();
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(flag->animator);
    const Platform::Transform* cloth = flag->GetTransform().Find("Cloth");
    ASSERT_NE(cloth, nullptr);
    auto* activator = Platform::FindObjectOfType<QuickTimeActivator>();
    ASSERT_NE(activator, nullptr);
    // The idle state is checked after some frames, so a flag that began to wave by itself at the
    // start would be caught.
    pump.Frames(25);
    EXPECT_EQ(flag->animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(Turned(*cloth), 0.0f);

    ASSERT_TRUE(RunUntil([&] { return activator->IsAlreadyUsed(); }, 60.0)) << Story();
    pump.AdvanceSeconds(0.25);
    EXPECT_EQ(flag->animator->CurrentState(), "Wave");
    const float quarter = Turned(*cloth);
    EXPECT_GT(quarter, 5.0f);
    // Two readings a quarter second apart must differ by more than 5 degrees, which tells a moving
    // cloth from one standing at an angle.
    pump.AdvanceSeconds(0.25);
    EXPECT_GT(Turned(*cloth), quarter + 5.0f) << "still swinging out";
    // One whole loop after the 0.5 s reading the cloth is back at the same point of its swing, so
    // the same bound holds again: with a length L, 0.5 + L falls where 0.5 did.
    pump.AdvanceSeconds(ClipOf(*flag->animator, "Wave").length);
    EXPECT_EQ(flag->animator->CurrentState(), "Wave") << "a looping clip goes on";
    EXPECT_GT(Turned(*cloth), quarter + 5.0f);
}

} // namespace
