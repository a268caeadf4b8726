/*
 * Checks audio sources, the listener's volume and haptics by stepping a simulated engine and
 * reading back the recorded state. The fixture tests work within one engine, while the last test
 * builds two in turn to show that settings don't pass between them.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/haptics/haptics.h"
#include "testing/engine_fixture.h"

namespace {

class AudioSourceTest : public Testing::EngineTest {};

TEST_F(AudioSourceTest, LoopedSourceWrapsItsPositionAndAOneOffStopsAtTheClipsEnd)
{
    auto& looped = Make("Engine").AddComponent<Platform::AudioSource>();
    looped.clip = {"engine", 1.0f};
    looped.loop = true;
    looped.Play();
    auto& once = Make("Horn").AddComponent<Platform::AudioSource>();
    once.clip = {"horn", 0.5f};
    once.Play();
    // 1.3 s carries the 1.0 s loop past its end once, to about 0.3, and the 0.5 s horn past its
    // end, where it stops. The tolerance below allows for time moving in frame-sized steps.
    AdvanceSeconds(1.3);
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.time, 0.3f, 0.03f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.PlayCount(), 1);
}

TEST_F(AudioSourceTest, TheListenersVolumeMutesEverySourceAndANewEngineStartsAtFullVolume)
{
    auto& source = Make("Engine").AddComponent<Platform::AudioSource>();
    // Out of range on purpose: the field keeps 1.5, and the clamp applies when the effective
    // volume is read.
    source.volume = 1.5f;
    EXPECT_EQ(source.EffectiveVolume(), 0.0f) << "stopped";
    source.Play();
    EXPECT_EQ(source.EffectiveVolume(), 1.0f) << "clamped";
    Platform::AudioListener::SetVolume(0.0f);
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
    Platform::Haptics::Impact(Platform::HapticImpact::Light);
    EXPECT_EQ(Platform::Haptics::PulsesFelt(), 0) << "not initialised";
}

TEST(AudioListenerTest, EachEngineStartsWithTheDevicesDefaults)
{
    {
        Testing::FramePump pump;
        Platform::AudioListener::SetVolume(0.25f);
        Platform::Haptics::Initialize();
        EXPECT_EQ(Platform::AudioListener::Volume(), 0.25f);
    }
    // The first pump has left its scope by now, so the values read below belong to a fresh engine.
    Testing::FramePump next;
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(Platform::Haptics::IsInitialized());
    EXPECT_TRUE(Platform::Haptics::Calls().empty());
}

} // namespace
