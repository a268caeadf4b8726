/*
 * Drives the immediate-mode GUI on a 1000 x 500 screen by posting finger events, running frames
 * and reading what the drawers counted or left in the draw list. The tests cover which presses and
 * releases make a click, how depth decides drawing order and who takes a click, and what remains
 * when a drawer throws. A drawer stays active as long as the test holds its subscription variable.
 */
#include "platform/ui/immediate_gui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/ui/screen.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform::UI {
namespace {

class ImmediateGuiTest : public Testing::EngineTest {
protected:
    ImmediateGuiTest() { Screen::SetSize(1000, 500); }

    // The texts of the last pass, in draw order.
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const DrawCommand& command : ImmediateGui::GetDrawList()) {
            if (command.kind == DrawCommand::Kind::Text) texts.push_back(command.text);
        }
        return texts;
    }

    InputSystem input{Engine()};
};

// A button at GUI (100, 50) of 200 x 100, so on screen x 100..300 and y 350..450.
constexpr Rect ButtonRect{100, 50, 200, 100};

TEST_F(ImmediateGuiTest, AButtonIsClickedWhenAFingerGoesDownAndUpInsideIt)
{
    // With `frameAfter` false the event stays queued and falls in the same frame as the next one.
    struct Step {
        InputEvent event;
        bool frameAfter;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    };
    // `flippedY` lies in the GUI rectangle's own y range, 50..150, but not in its screen range,
    // 350..450, so it would hit only if y were not turned over.
    const Vector2 inside{200, 400}, alsoInside{290, 360}, outside{200, 100}, flippedY{200, 100};
    const std::vector<Row> rows = {
        {"down and up in two frames", {{InputEvent::PointerDown(0, inside), true}, {InputEvent::PointerUp(0, alsoInside), true}}, 1},
        {"down and up in one frame", {{InputEvent::PointerDown(0, inside), false}, {InputEvent::PointerUp(0, inside), true}}, 1},
        {"out and back before the release",
         {{InputEvent::PointerDown(0, inside), true}, {InputEvent::Drag(0, outside), true},
          {InputEvent::PointerUp(0, inside), true}},
         1},
        {"released outside", {{InputEvent::PointerDown(0, inside), true}, {InputEvent::PointerUp(0, outside), true}}, 0},
        {"pressed outside", {{InputEvent::PointerDown(0, outside), true}, {InputEvent::PointerUp(0, inside), true}}, 0},
        {"still held", {{InputEvent::PointerDown(0, inside), true}, {InputEvent::Drag(0, alsoInside), true}}, 0},
        // GUI y counts from the top: the mirrored point is no hit.
        {"the GUI rectangle read as y up", {{InputEvent::PointerDown(0, flippedY), false}, {InputEvent::PointerUp(0, flippedY), true}}, 0},
        {"two fingers, each its own click",
         {{InputEvent::PointerDown(0, inside), false}, {InputEvent::PointerDown(1, alsoInside), true},
          {InputEvent::PointerUp(0, inside), false}, {InputEvent::PointerUp(1, alsoInside), true}},
         2},
    };
    for (const Row& row : rows) {
        int clicks = 0;
        // Declared after `clicks`, so the drawer is removed before the counter it refers to goes
        // away.
        auto drawer = ImmediateGui::AddDrawer([&] {
            if (ImmediateGui::Button(ButtonRect, "Press")) ++clicks;
            // With two fingers released in one frame, the first button takes one click and this
            // one the other, which makes 2.
            if (ImmediateGui::Button(ButtonRect, "Press")) ++clicks; // the same release clicks one button only
        });
        for (const Step& step : row.steps) {
            input.Post(step.event);
            if (step.frameAfter) Frame();
        }
        // The further frames show that a click is not counted again after the frame of its
        // release.
        Frames(2);
        EXPECT_EQ(clicks, row.clicks) << row.name;
        // Lifts fingers a row left down, as "still held" does, so that the next row starts with
        // none pressed; the count has already been compared.
        input.Post(InputEvent::PointerUp(0, outside));
        input.Post(InputEvent::PointerUp(1, outside));
        Frame();
    }
}

TEST_F(ImmediateGuiTest, DrawsInGuiCoordinatesWithTheFirstAskedDrawerOnTopAndTakingTheClick)
{
    std::vector<std::string> clicked;
    // Added first but at depth 1, so it is asked after the depth 0 drawer: depth outranks the
    // order of adding.
    auto below = ImmediateGui::AddDrawer(
        [&] {
            if (ImmediateGui::Button(ButtonRect, "below")) clicked.push_back("below");
        },
        1);
    auto top = ImmediateGui::AddDrawer([&] {
        ImmediateGui::Box({0, 0, 1000, 20}, "");
        if (ImmediateGui::Button(ButtonRect, "top")) clicked.push_back("top");
        ImmediateGui::Label({0, 480, 50, 20}, "corner");
    });
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"below", "top", "corner"}));
    const DrawList& list = ImmediateGui::GetDrawList();
    // Two commands come from `below` (0 and 1), one from the empty box (2), two from the top
    // button (3 and 4) and one from the label (5).
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].kind, DrawCommand::Kind::Rectangle);
    EXPECT_EQ(list[0].bounds, (Rect{100, 350, 200, 100}));
    EXPECT_EQ(list[0].corners[1], (Vector2{100, 450})) << "top left";
    // The bottom edge is 500 - 0 - 20 = 480 here, and 500 - 480 - 20 = 0 for the label in entry 5.
    EXPECT_EQ(list[2].bounds, (Rect{0, 480, 1000, 20})) << "an empty box draws no text";
    EXPECT_EQ(list[5].bounds, (Rect{0, 0, 50, 20}));
    EXPECT_EQ(list[5].font, "Arial");

    input.Post(InputEvent::PointerDown(0, {150, 400}));
    input.Post(InputEvent::PointerUp(0, {150, 400}));
    Frame();
    EXPECT_EQ(clicked, std::vector<std::string>{"top"});

    top.Reset();
    input.Post(InputEvent::PointerDown(0, {150, 400}));
    input.Post(InputEvent::PointerUp(0, {150, 400}));
    Frame();
    EXPECT_EQ(clicked, (std::vector<std::string>{"top", "below"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"below"});
}

TEST_F(ImmediateGuiTest, AThrowingDrawerIsLoggedAndTheOthersStillDrawOnlyInsideThePass)
{
    Testing::LogCapture log;
    auto failing = ImmediateGui::AddDrawer([] {
        // Drawn before the throw, so it stays in the list; its drawer was added first, so it comes
        // last in draw order.
        ImmediateGui::Label({0, 0, 10, 10}, "half");
        throw std::runtime_error("broken drawer");
    });
    auto fine = ImmediateGui::AddDrawer([] { ImmediateGui::Label({0, 0, 10, 10}, "whole"); });
    Frame();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"whole", "half"}));
    EXPECT_TRUE(log.Contains(LogType::Error, "broken drawer"));

    // Outside the pass nothing is drawn and nothing is clicked.
    input.Post(InputEvent::PointerDown(0, {150, 400}));
    input.Post(InputEvent::PointerUp(0, {150, 400}));
    Frame();
    // The tap ended inside ButtonRect in the frame just run, but with no pass running the call
    // answers false and leaves the list as it was.
    EXPECT_FALSE(ImmediateGui::Button(ButtonRect, "outside"));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"whole", "half"}));
}

} // namespace
} // namespace Platform::UI
