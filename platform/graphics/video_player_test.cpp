/*
 * Drives players frame by frame on the fixture's clock and checks what they draw, when they end
 * and whether they go on. MakePlayer wires each player to the shared target and to a handler that
 * logs its end, and restarts the clip when restartOnEnd is set. Frame counts matter: the first
 * Update after SetUrl only prepares, so playing time starts one frame later.
 */
#include "platform/graphics/video_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/engine_fixture.h"

namespace Platform {
namespace {

class VideoPlayerTest : public ::Testing::EngineTest {
protected:
    VideoPlayer& MakePlayer(bool looping)
    {
        auto& player = Make("Screen").AddComponent<VideoPlayer>();
        player.renderMode = VideoRenderMode::RenderTexture;
        player.targetTexture = target;
        player.isLooping = looping;
        ends.emplace_back(player.LoopPointReached(), [this](VideoPlayer& p) {
            // Clock time is logged in rounded tenths of a second, so an end at 1.1 s reads "end at
            // 11" and small floating-point errors do not show.
            events.push_back("end at " + std::to_string(std::lround(Clock().Now() * 10)));
            if (restartOnEnd) p.SetUrl(p.Url());
        });
        return player;
    }

    std::shared_ptr<RenderTexture> target = RenderTexture::GetTemporary({.width = 64, .height = 64});
    std::vector<std::string> events;
    std::vector<ScopedSubscription> ends;
    bool restartOnEnd = false;
};

TEST_F(VideoPlayerTest, PlaysTheToldLengthInUnscaledTimeAndLoopsOrStopsAtItsEnd)
{
    VideoPlayer::SetClipLength("a.mp4", 1.0);
    Frame(0.0);
    auto& looping = MakePlayer(true);
    looping.SetUrl("a.mp4");
    Frame(0.1);  // Start, then prepared: the first frame is drawn at 0
    EXPECT_TRUE(looping.IsPrepared());
    EXPECT_EQ(target->DrawnSource(), "a.mp4");
    EXPECT_DOUBLE_EQ(target->DrawnTime(), 0.0);
    Time::SetTimeScale(0.0f);
    // Preparing took the clock to 0.1, so a 1.0 s clip ends at 1.1 and its second round at 2.1.
    AdvanceSeconds(1.0, 0.1);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"end at 11"})) << "the clip's second passed although time is paused";
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_NEAR(looping.Time(), 0.0, 1e-6);
    AdvanceSeconds(1.0, 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"end at 11", "end at 21"}));

    Destroy(looping.GetGameObject());
    Frame(0.0);
    events.clear();
    auto& once = MakePlayer(false);
    once.SetUrl("a.mp4");
    // One frame prepares and ten play, so the end comes after 1.1 s; the remaining 0.4 s must add
    // no second event.
    AdvanceSeconds(1.5, 0.1);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(once.IsPlaying()) << "a player that does not loop stops at the end";
    restartOnEnd = true;
    once.SetUrl("a.mp4");
    // Each round takes 1.1 s with its preparing frame, so 2.2 s hold two more ends. The second one
    // restarts the clip again, which is why the player still reads as playing.
    AdvanceSeconds(2.2, 0.1);
    EXPECT_EQ(events.size(), 3u) << "a handler that sets the address again plays the clip once more";
    EXPECT_TRUE(once.IsPlaying());
}

TEST_F(VideoPlayerTest, AGoneTargetIsNotDrawnAndTemporariesAreCountedUntilReleased)
{
    const int before = RenderTexture::TemporaryCount();
    auto extra = RenderTexture::GetTemporary({.width = 8, .height = 8, .linear = true});
    EXPECT_EQ(RenderTexture::TemporaryCount(), before + 1);
    EXPECT_TRUE(extra->Descriptor().linear);
    EXPECT_NE(extra->Name(), target->Name());
    RenderTexture::ReleaseTemporary(extra);
    RenderTexture::ReleaseTemporary(extra);
    EXPECT_EQ(RenderTexture::TemporaryCount(), before) << "a second release changes nothing";

    auto& player = MakePlayer(true);
    player.SetUrl("b.mp4");
    Frames(3);
    EXPECT_EQ(target->DrawnSource(), "b.mp4");
    // No length was told for "b.mp4", and the 1.0 told in the other test is for another address.
    EXPECT_DOUBLE_EQ(player.Length(), VideoPlayer::DefaultClipLength);
    target.reset();
    Frames(3);  // nothing to draw into, and no fault
    EXPECT_TRUE(player.IsPlaying());
}

} // namespace
} // namespace Platform
