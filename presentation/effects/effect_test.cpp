/*
 * Plays single effects on test panels and checks alpha, progress and the finish events against
 * elapsed time. Most tests fade a panel over one second, so alpha, progress and seconds can be
 * compared directly, with a tolerance for whole frames. Count ties an effect's two finish events
 * to counters in the fixture. Tests that place an effect through SetProgress need no running play
 * and compare almost exactly.
 */
#include <gtest/gtest.h>

#include "platform/engine/time.h"
#include "presentation/effects/effects_test_fixture.h"
#include "testing/log_capture.h"

namespace Mirvalen::Effects {
namespace {

class EffectTest : public TestSupport::EffectsTest {
protected:
    // Every effect passed here adds to the same two counters, so a test with several counted
    // effects has to read them as running totals.
    void Count(Effect& effect)
    {
        effect.PlayFinished().Add([this] { ++finished; });
        effect.PlayReverseFinished().Add([this] { ++reverseFinished; });
    }
    int finished = 0;
    int reverseFinished = 0;
};

TEST_F(EffectTest, AnUnscaledPlayTakesOneSecondOfRealTimeAtTimeScaleZero)
{
    Effect& effect = FadeIn(Panel());
    Count(effect);
    Frame();
    EXPECT_EQ(Alpha(), 0.0f) << "started in its first state";
    // At scale 0 scaled frame time stands still, so only a play on unscaled time can get anywhere
    // below.
    Platform::Time::SetTimeScale(0);
    effect.Play();
    EXPECT_TRUE(effect.IsPlaying());
    AdvanceSeconds(0.9);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(Alpha(), 0.9f, 0.03f);
    // Brings the total to 1.05 s, a little past the end, so the last whole frame is surely
    // included.
    AdvanceSeconds(0.15);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(effect.State(), EffectState::Idle);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(EffectTest, PlayingBackHalfwayTurnsAroundAtTheMirroredPlace)
{
    Effect& effect = FadeIn(Panel());
    Count(effect);
    Frame();
    effect.Play();
    AdvanceSeconds(0.5);
    const float reached = Alpha();
    effect.PlayReverse();
    EXPECT_NEAR(effect.Progress(), 1.0f - 0.5f, 0.03f);
    Frame();
    EXPECT_LT(Alpha(), reached) << "going back from where it was, not from the end";
    EXPECT_GT(Alpha(), reached - 0.1f);
    // Only the half already played has to be undone, so 0.55 s reaches the start. The forward play
    // was turned around before its end and therefore never counts as finished.
    AdvanceSeconds(0.55);
    EXPECT_EQ(reverseFinished, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(EffectTest, AtMostOneSegmentDrivesTheEffectorsPerPlacement)
{
    Effect& effect = FadeIn(Panel());
    effect.data.behaviour = {{.lifetimeStart = 0, .lifetimeEnd = 0.5f}, {.lifetimeStart = 0.5f, .lifetimeEnd = 1}};
    struct Step {
        float at;
        float alpha;
    };
    // Each segment covers half the timeline, so its own progress is the distance from its start
    // divided by 0.5: 0.2 gives 0.4, and 0.7 gives (0.7 - 0.5) / 0.5 = 0.4. At 0.6 the first
    // segment still changes, from 0.8 to 1, and takes that placement; at 0.7 it stays at 1 and
    // leaves the effectors to the second.
    for (const Step& s : {Step{0.2f, 0.4f}, Step{0.4f, 0.8f},
                          Step{0.6f, 1.0f},  // the first segment finishes; the second waits for the next placement
                          Step{0.7f, 0.4f}, Step{0.9f, 0.8f}}) {
        effect.SetProgress(s.at);
        EXPECT_NEAR(Alpha(), s.alpha, 1e-4f) << s.at;
    }

    Effect& point = FadeIn(Panel("Switch"));
    // Resolve widens the end to 0.501, so 0.49 gives -10 and 0.51 gives 10, which clamp to 0 and
    // 1.
    point.data.behaviour = {{.lifetimeStart = 0.5f, .lifetimeEnd = 0.5f}};
    point.SetProgress(0.49f);
    EXPECT_EQ(Alpha(), 0.0f);
    point.SetProgress(0.51f);
    EXPECT_EQ(Alpha(), 1.0f) << "a segment without length switches at its point";
}

TEST_F(EffectTest, LoopSegmentsReplayTheTimelineUntilCountedOrStopped)
{
    Effect& counted = FadeIn(Panel(), 0.1f);
    // The loop segment starts at 1, so the fade runs in full before each restart. Three passes of
    // 0.1 s take 0.3 s, which puts 0.26 s inside the third and 0.36 s past the end.
    counted.data.behaviour = {BehaviourData{}, {.behaviour = BehaviourType::Loop, .lifetimeStart = 1, .loopCount = 3}};
    Count(counted);
    Frame();
    counted.Play();
    AdvanceSeconds(0.26);
    EXPECT_EQ(finished, 0) << "in the third pass";
    AdvanceSeconds(0.1);
    EXPECT_EQ(finished, 1);
    AdvanceSeconds(0.5);
    EXPECT_EQ(finished, 1) << "three passes, one end";
    counted.Play();
    AdvanceSeconds(0.36);
    EXPECT_EQ(finished, 2) << "a later play counts from 0 again";

    Effect& endless = FadeIn(Panel("Endless"), 0.1f);
    // loopCount stays 0, so only StopLoop can end this play.
    endless.data.behaviour = {BehaviourData{}, {.behaviour = BehaviourType::Loop, .lifetimeStart = 1}};
    int ended = 0;
    endless.PlayFinished().Add([&] { ++ended; });
    Frame();
    endless.Play();
    AdvanceSeconds(1.05);
    EXPECT_EQ(ended, 0);
    endless.StopLoop();
    // At most one pass of 0.1 s is left after StopLoop, so 0.2 s covers it.
    AdvanceSeconds(0.2);
    EXPECT_EQ(ended, 1) << "the pass under way finishes and ends the play";
}

TEST_F(EffectTest, DisablingTheTargetPausesThePlayAndEnablingItResumes)
{
    Platform::GameObject& target = Panel("Target");
    Effect& effect = FadeIn(target);
    Count(effect);
    Frame();
    effect.Play();
    AdvanceSeconds(0.5);
    target.SetActive(false);
    const float held = effect.Progress();
    // Longer than the whole effect, so a play that kept running while the target was disabled
    // would have finished here.
    AdvanceSeconds(2.0);
    EXPECT_EQ(effect.Progress(), held);
    EXPECT_EQ(finished, 0);
    target.SetActive(true);
    // 0.5 + 0.45 s is just short of the end and the next 0.1 s passes it; a play restarted from 0
    // would still be only about halfway.
    AdvanceSeconds(0.45);
    EXPECT_EQ(finished, 0);
    AdvanceSeconds(0.1);
    EXPECT_EQ(finished, 1);

    effect.Play();
    AdvanceSeconds(0.3);
    effect.Pause();
    AdvanceSeconds(1.0);
    EXPECT_NEAR(effect.Progress(), 0.3f, 0.03f);
    effect.Play();
    // 0.3 + 0.75 s passes one second only if the position was held; a fresh play would need longer
    // than 0.75 s.
    AdvanceSeconds(0.75);
    EXPECT_EQ(finished, 2) << "paused plays resume where they were";
}

TEST_F(EffectTest, DurationsOfZeroEndAtOnceAndADestroyedEffectStopsCleanly)
{
    Effect& instant = FadeIn(Panel("Instant"), 0.0f);
    Count(instant);
    Frame();
    instant.Play();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Alpha(), 1.0f);

    Platform::GameObject& doomed = Panel("Doomed");
    Effect& effect = FadeIn(doomed);
    // The instant effect has already brought the shared counter to 1, so an end reported by this
    // one would make it 2.
    Count(effect);
    Frame();
    effect.Play();
    Frames(5);
    Platform::Destroy(doomed);
    Testing::LogCapture log;
    // Runs well past the second the play would have needed, so a late finish or an error from a
    // leftover step would show up.
    AdvanceSeconds(1.5);
    EXPECT_EQ(finished, 1) << "no end for a destroyed effect";
    EXPECT_EQ(log.Count(Platform::LogType::Error), 0u);
}

TEST_F(EffectTest, TransitionEffectsRefuseCommandsAndUnknownEffectorsAreSkipped)
{
    Effect& effect = FadeIn(Panel());
    effect.controlMode = ControlMode::Transition;
    effect.data.effectorData.push_back({}); // names no concrete effector
    // Capturing has to begin before the first frame, because the effectors are created there and
    // the unsupported entry is reported then.
    Testing::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning,
                             "Can't instantiate effector for data. The effector type is not supported."));
    effect.Play();
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning,
                             "Can't execute Effect command for independent effects, because it's a transition effect "
                             "instance"));
    EXPECT_FALSE(effect.IsPlaying());
    effect.SetProgress(0.25f);
    EXPECT_EQ(Alpha(), 0.25f) << "placing still works";
    EXPECT_NE(effect.GetEffector<AlphaEffector>(), nullptr);
    EXPECT_EQ(effect.GetEffector<ScaleEffector>(), nullptr);
    // Two descriptions were given, but only the supported one became an effector; the other leaves
    // no empty entry behind.
    EXPECT_EQ(effect.Effectors().size(), 1u);
}

} // namespace
} // namespace Mirvalen::Effects
