/*
 * Checks the clock arithmetic by running frames of chosen length on the fixture's clock and
 * reading the static Time values afterwards. A small component counts FixedUpdate calls and notes
 * the delta it sees there, which makes the fixed steps observable. The last test covers layer
 * names and masks instead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/probe_test_support.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform {
namespace {

class TimeTest : public ::Testing::EngineTest {};

class StepCounter : public Component {
public:
    int fixedSteps = 0;
    float deltaInFixed = 0.0f;

protected:
    void FixedUpdate() override
    {
        ++fixedSteps;
        deltaInFixed = Time::DeltaTime();
    }
};

TEST_F(TimeTest, ScaledAndUnscaledTimeFollowTheClockAndTheScale)
{
    Frame(0.1);
    EXPECT_EQ(Time::FrameCount(), 1u);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    Time::SetTimeScale(0.5f);
    Frame(0.1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // Scaled time is 0.1 + 0.1 * 0.5 = 0.15, as the new scale affects only the second frame.
    EXPECT_FLOAT_EQ(Time::GetTime(), 0.15f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 0.2f);
    // Moves the clock without running a frame, so only the real time grows, from 0.2 to 0.25.
    Clock().Advance(0.05);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.25f) << "read from the clock, not per frame";
}

TEST_F(TimeTest, FixedStepsComeFromAccumulatedScaledTime)
{
    auto& counter = Make().AddComponent<StepCounter>();
    struct Case {
        float scale;
        double frame;
        int frames;
        int expectedSteps;
    };
    // The accumulator carries over from frame to frame. In the last case the first 0.05 s gives
    // two steps and leaves 0.01, and the second makes 0.06 and gives three, five in all. Each case
    // uses up its time in whole steps, so nothing leaks into the next one.
    for (const Case c : {Case{1.0f, 0.02, 5, 5}, Case{1.0f, 0.01, 6, 3}, Case{2.0f, 0.02, 3, 6}, Case{0.0f, 0.02, 10, 0},
                         Case{1.0f, 0.05, 2, 5}}) {
        Time::SetTimeScale(c.scale);
        counter.fixedSteps = 0;
        Frames(c.frames, c.frame);
        EXPECT_EQ(counter.fixedSteps, c.expectedSteps) << "scale " << c.scale << " frame " << c.frame;
    }
    EXPECT_FLOAT_EQ(counter.deltaInFixed, Time::FixedDeltaTime());
    EXPECT_FALSE(Time::InFixedTimeStep());
}

TEST_F(TimeTest, SlowFrameIsCappedByMaximumDeltaTime)
{
    auto& counter = Make().AddComponent<StepCounter>();
    Frame();
    counter.fixedSteps = 0;
    Frame(5.0);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.0f);
    // 0.3333 / 0.02 is about 16.7, and only whole steps run; the uncapped 5 s would have meant
    // 250.
    EXPECT_EQ(counter.fixedSteps, 16) << "1/3 s of 20 ms steps";
}

TEST_F(TimeTest, InvalidSettingsAreRefused)
{
    ::Testing::LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Time::SetTimeScale(nan);
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(1000.0f);
    EXPECT_EQ(Time::TimeScale(), 100.0f);
    Time::SetFixedDeltaTime(0.0f);
    Time::SetFixedDeltaTime(nan);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    Time::SetMaximumDeltaTime(-1.0f);
    EXPECT_FLOAT_EQ(Time::MaximumDeltaTime(), 1.0f / 3.0f);
    // The errors come from the NaN scale, the two fixed deltas and the negative maximum. Scales of
    // -3 and 1000 are clamped silently.
    EXPECT_EQ(log.Count(LogType::Error), 4u);
}

// Uses no fixture, so no engine is current and the getters fall back to the default state.
TEST(TimeWithoutEngineTest, ReadsDefaults)
{
    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TimeTest, LayersHaveEngineDefaultsAndSettableNames)
{
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("UI"), 5);
    EXPECT_EQ(Layers::NameToLayer("Vehicle"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    Layers::SetLayerName(8, "Vehicle");
    EXPECT_EQ(Layers::NameToLayer("Vehicle"), 8);
    EXPECT_EQ(Layers::LayerToName(8), "Vehicle");
    EXPECT_EQ(Layers::LayerToName(3), "");
    EXPECT_EQ(Layers::LayerToName(40), "");
    // An unknown name adds no bit, so the mask is 1 + 256 = 257.
    EXPECT_EQ(Layers::GetMask({"Default", "Vehicle", "Nope"}), (1u << 0) | (1u << 8));

    ::Testing::LogCapture log;
    GameObject& object = Make();
    object.SetLayer(8);
    // Layer 32 is refused with an error and the object keeps layer 8.
    object.SetLayer(32);
    EXPECT_EQ(object.Layer(), 8);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

} // namespace
} // namespace Platform
