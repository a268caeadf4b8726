/*
 * Runs the counter through frames of chosen lengths and checks the number it settles on and the
 * box it draws. The rates follow from the smoothing: a steady frame of t seconds adds 0.1 / t and
 * the average tends to ten times that.
 */
#include "sdk/tester/fps_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/screen.h"
#include "testing/engine_fixture.h"

namespace Quorvex::Tidewell {
namespace {

class FPSCounterTest : public Testing::EngineTest {};

TEST_F(FPSCounterTest, ShowsTheSmoothedRateAndFramesOfNoTimeNeverBreakIt)
{
    // A run of `count` frames, each `seconds` long.
    struct Span {
        double seconds;
        int count;
    };
    struct Row {
        const char* name;
        std::vector<Span> frames;
        int fps;
    };
    constexpr int most = std::numeric_limits<int>::max();
    // At 0.02 s each frame adds 5, so the average climbs from 1 towards 50, and after 200 frames
    // the gap is negligible. In the last row the two 0.25 s frames bring the waiting time to 0.5
    // s, past the 0.4 s refresh, so the final frame updates the shown value.
    const std::vector<Row> rows = {
        {"steady 50 per second", {{0.02, 200}}, 50},
        {"frames of no time between", {{0.02, 200}, {0.0, 20}, {0.02, 25}}, 50},
        {"frames of no time first", {{0.0, 5}, {0.02, 200}}, 50},
        {"steady 20 per second", {{0.05, 100}}, 20},
        // A picosecond frame's rate is far beyond int: the counter shows the largest int, not a wrapped value.
        {"frames far shorter than a nanosecond", {{1e-12, 50}, {0.25, 2}, {1e-12, 1}}, most},
    };
    for (const Row& row : rows) {
        auto& object = Make(FPSCounter::ObjectName);
        auto& counter = object.AddComponent<FPSCounter>();
        for (const Span& span : row.frames) Frames(span.count, span.seconds);
        EXPECT_EQ(counter.Fps(), row.fps) << row.name;
        EXPECT_TRUE(std::isfinite(counter.AverageFps())) << row.name;
        // Gone before the next row, which then starts from a fresh average.
        Platform::DestroyImmediate(object);
    }
}

TEST_F(FPSCounterTest, DrawsItsValueInABoxAtItsScreenFraction)
{
    Platform::Screen::SetSize(1000, 500);
    auto& counter = Make(FPSCounter::ObjectName).AddComponent<FPSCounter>();
    counter.SetPosition(0.8f, 0.75f);
    Frames(100, 0.04);
    const auto& list = Platform::UI::ImmediateGui::GetDrawList();
    // One button gives two commands, the box first and its label second.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].text, "25");
    // GUI (800, 375) of 200 x 50: on screen from the bottom left y 75..125.
    EXPECT_EQ(list[0].bounds, (Platform::Rect{800, 75, 200, 50}));
}

} // namespace
} // namespace Quorvex::Tidewell
