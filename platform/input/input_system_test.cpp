/*
 * Drives the input system through whole frames and checks what reaches the pointer handlers and
 * the polled Input state. Tests queue events with Post or play a timed script, then call Frame,
 * because events are delivered when a frame starts. Probes on screen rectangles record their calls
 * as text, so target, order and position are compared in one go. The last test covers the key
 * names alone and needs no engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/pointer_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/screen_rects.h"

namespace Platform {
namespace {

// Records every pointer event it receives as "down@x,y", "drag@x,y", "up@x,y".
class PointerProbe final : public Component, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(const PointerEventData& e) override { Record("down", e); }
    void OnDrag(const PointerEventData& e) override { Record("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Record("up", e); }

private:
    // The casts keep the text short: 110.0f is recorded as "110", where std::to_string on the
    // float would give "110.000000". They truncate, so a fraction of a pixel goes unseen by the
    // comparisons.
    void Record(const char* what, const PointerEventData& e)
    {
        events.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                         std::to_string(static_cast<int>(e.position.y)));
    }
};

class InputSystemTest : public Testing::EngineTest {
protected:
    // Without a parent the rectangle goes straight onto the shared canvas. Tests rely on the
    // object having a UI::Image and a RectTransform, which they fetch to change its hit testing or
    // move it.
    GameObject& Area(const std::string& name, Vector2 centre, Vector2 size, GameObject* parent = nullptr)
    {
        return Testing::ScreenRect(name, parent ? *parent : Screen(), centre, size);
    }
    // A rectangle over the whole screen that draws nothing.
    GameObject& Panel(const std::string& name)
    {
        GameObject& o = Make(name, &Screen().GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        return o;
    }
    GameObject& Screen()
    {
        // Created on first use and then reused, so the areas of one test share a canvas and tests
        // of keys or touches alone run without one.
        if (!screen) screen = &Testing::ScreenCanvas();
        return *screen;
    }
    void Post(const InputEvent& e) { input.Post(e); }

    // As a member it is built after the EngineTest base and destroyed before it, so Engine() is
    // called on a finished base.
    InputSystem input{Engine()};
    GameObject* screen = nullptr;
};

TEST_F(InputSystemTest, PressDragAndReleaseGoToTheTopmostAreaUnderTheFinger)
{
    // Both areas are centred on 100,100: Below spans 0 to 200 and Above 75 to 125 on each axis.
    // The press at 110,110 lies in both and goes to the one created later; 20,20 lies in Below
    // alone.
    auto& below = Area("Below", {100, 100}, {200, 200}).AddComponent<PointerProbe>();
    auto& above = Area("Above", {100, 100}, {50, 50}).AddComponent<PointerProbe>();
    Post(InputEvent::PointerDown(1, {110, 110}));
    EXPECT_TRUE(above.events.empty()) << "nothing happens before the next frame starts";
    Frame();
    Post(InputEvent::Drag(1, {400, 400})); // far outside: the drag still belongs to the pressed area
    Post(InputEvent::PointerUp(1, {401, 401}));
    Frame();
    EXPECT_EQ(above.events, (std::vector<std::string>{"down@110,110", "drag@400,400", "up@401,401"}));
    EXPECT_TRUE(below.events.empty());

    Post(InputEvent::PointerDown(2, {20, 20})); // only the big one is there
    Post(InputEvent::PointerDown(3, {500, 500})); // nothing is there
    Frame();
    EXPECT_EQ(below.events, (std::vector<std::string>{"down@20,20"}));
}

TEST_F(InputSystemTest, HandlersAreFoundUpTheParentsAndSkipDisabledOrNonTargetAreas)
{
    GameObject& panel = Panel("Panel");
    auto& probe = panel.AddComponent<PointerProbe>();
    // The panel has no graphic to hit, so the press lands on Child and the handler is then looked
    // up through its parent.
    Area("Child", {0, 0}, {10, 10}, &panel);
    GameObject& blind = Area("Blind", {0, 0}, {10, 10});
    // Blind is created last and also covers 1,1, so it would take the press from Child if it
    // stayed a raycast target.
    blind.GetComponent<UI::Image>()->raycastTarget = false;
    auto& blindProbe = blind.AddComponent<PointerProbe>();
    Post(InputEvent::PointerDown(0, {1, 1}));
    Frame();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down@1,1"}));
    EXPECT_TRUE(blindProbe.events.empty());

    // The handler is disabled while its finger is down, so both the release of that press and a
    // new press must pass it by.
    probe.SetEnabled(false);
    Post(InputEvent::PointerUp(0, {1, 1}));
    Post(InputEvent::PointerDown(0, {2, 2}));
    Frame();
    EXPECT_EQ(probe.events.size(), 1u) << "a disabled handler hears nothing";
}

TEST_F(InputSystemTest, ADestroyedPressTargetGetsNothingMore)
{
    GameObject& wheel = Area("Wheel", {0, 0}, {10, 10});
    wheel.AddComponent<PointerProbe>();
    Post(InputEvent::PointerDown(0, {0, 0}));
    Frame();
    Destroy(wheel);
    Frame();
    // The finger is still down here, so the drag and release belong to a press whose object was
    // destroyed a frame earlier.
    Post(InputEvent::Drag(0, {3, 3}));
    Post(InputEvent::PointerUp(0, {3, 3}));
    // Capturing starts just before the delivery, so the test demands that dropping these events is
    // silent, not merely harmless.
    Testing::LogCapture log;
    Frame();
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended) << "the finger itself is still tracked";
}

TEST_F(InputSystemTest, KeysReadDownForOneFrameAndDriveTheAxes)
{
    Post(InputEvent::KeyDown(KeyCode::Escape));
    // LeftArrow is never released in this test. It gives -1 now and later cancels the +1 of D,
    // leaving 0.
    Post(InputEvent::KeyDown(KeyCode::LeftArrow));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    // A frame without new events ends the "down" reading, while the held state lasts until the
    // KeyUp.
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Post(InputEvent::KeyUp(KeyCode::Escape));
    Post(InputEvent::KeyDown(KeyCode::D));
    Post(InputEvent::KeyDown(KeyCode::W));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "left and right cancel";
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

    // An unknown axis name reads as 0 and logs one error; the capture begins here so that only
    // this lookup is counted.
    Testing::LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(InputSystemTest, TouchesFollowTheirFingerThroughThePhases)
{
    Post(InputEvent::PointerDown(7, {10, 10}));
    Frame();
    ASSERT_EQ(Input::Touches().size(), 1u);
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Began);
    Post(InputEvent::Drag(7, {15, 12}));
    Frame();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Moved);
    // The delta is the step from the last position: 15 - 10 = 5 and 12 - 10 = 2.
    EXPECT_EQ(Input::Touches()[0].deltaPosition, Vector2(5, 2));
    Frame();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Stationary);
    Post(InputEvent::PointerUp(7, {15, 12}));
    Frame();
    EXPECT_EQ(Input::Touches()[0].phase, TouchPhase::Ended);
    // An ended touch stays readable for the frame of its release and leaves the list on the next
    // one.
    Frame();
    EXPECT_TRUE(Input::Touches().empty());
}

TEST_F(InputSystemTest, AScriptPlaysEachStepAtTheFirstFrameThatReachesItsTime)
{
    auto& probe = Area("Wheel", {0, 0}, {100, 100}).AddComponent<PointerProbe>();
    InputScript script;
    // Out of order on purpose: the player sorts by time and keeps the order of equal times.
    script.steps = {{0.095, InputEvent::PointerUp(0, {2, 0})},
                    {0.045, InputEvent::PointerDown(0, {0, 0})},
                    {0.045, InputEvent::Drag(0, {1, 0})},
                    {0.095, InputEvent::KeyDown(KeyCode::U)},
                    {0.2, InputEvent::Close()}};
    Frame(); // the clock starts counting for the script at Play, not at the engine's start
    input.Play(std::move(script));
    // Script time runs 0.04, 0.05, 0.10, 0.20 over the next four frames. The first falls short of
    // 0.045, the second plays the press and drag, the third passes 0.095 and the last reaches the
    // Close step.
    Frame(0.04);
    EXPECT_TRUE(probe.events.empty());
    Frame(0.01);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down@0,0", "drag@1,0"}));
    EXPECT_TRUE(input.IsPlaying());
    Frame(0.05);
    EXPECT_EQ(probe.events.back(), "up@2,0");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::U));
    // The pointer and key steps are done, but the Close step at 0.2 still counts as playback.
    EXPECT_TRUE(input.IsPlaying());
    EXPECT_FALSE(Engine().IsQuitRequested());
    Frame(0.1);
    EXPECT_TRUE(Engine().IsQuitRequested()) << "the player left the game";
    EXPECT_FALSE(input.IsPlaying());
}

// A press by name waits, with the script's clock, until the element can be touched at its centre; the release
// then follows at its distance and needs only the element.
TEST_F(InputSystemTest, AStepNamingAnElementTouchesItsCentreOnceNothingCoversIt)
{
    auto& drive = Area("Drive", {400, 100}, {100, 60});
    auto& probe = drive.AddComponent<PointerProbe>();
    // Created after Drive and centred on the same point, the cover hides it completely. Drive also
    // starts inactive, so the press has two obstacles that are removed one at a time.
    auto& cover = Area("Cover", {400, 100}, {800, 800});
    drive.SetActive(false);
    InputScript script;
    // The positions stay empty because the named element supplies the point, here Drive's centre
    // at 400,100.
    script.steps = {{0.1, InputEvent::PointerDown(1, {}), "Canvas/Drive"},
                    {0.3, InputEvent::PointerUp(1, {}), "Canvas/Drive"},
                    {0.3, InputEvent::KeyDown(KeyCode::U)}};
    input.Play(std::move(script));
    EXPECT_FALSE(input.ElementTouchPoint("Canvas/Nowhere", false));
    Frames(10);
    drive.SetActive(true);
    Frames(10);
    EXPECT_TRUE(probe.events.empty()) << "covered";
    EXPECT_FALSE(Input::GetKey(KeyCode::U)) << "later steps wait too";
    cover.SetActive(false);
    Frame();
    EXPECT_EQ(probe.events, std::vector<std::string>{"down@400,100"});
    // The release is due 0.3 - 0.1 = 0.2 after the press, counted from when the press really
    // happened. Nine frames fall short of that and the tenth reaches it.
    Frames(9);
    EXPECT_EQ(probe.events.size(), 1u) << "the release keeps its distance from the press";
    cover.SetActive(true);
    Frame();
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down@400,100", "up@400,100"}));
    // The key step shares the release's time of 0.3, so it was delayed by the same wait and
    // arrives in the same frame.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::U));
    EXPECT_FALSE(input.IsPlaying());
}

// A control slid off the screen (the HUD's buttons wait at x -400) cannot be pressed until it is back on it.
TEST_F(InputSystemTest, AStepNamingAnElementOffTheScreenWaitsUntilItIsOnIt)
{
    auto& button = Area("Button", {-100, 500}, {200, 120});
    auto& probe = button.AddComponent<PointerProbe>();
    InputScript script;
    // The step is due at once, so only the button's position can hold it back.
    script.steps = {{0.0, InputEvent::PointerDown(2, {}), "Canvas/Button"}};
    input.Play(std::move(script));
    Frames(5);
    EXPECT_TRUE(probe.events.empty()) << "no finger reaches x -100";
    EXPECT_FALSE(input.ElementTouchPoint("Canvas/Button", true));
    // The button now spans x -70 to 130. Its left part is still off the screen, but the centre at
    // 30 is on it, and that is enough for the press.
    button.GetComponent<RectTransform>()->anchoredPosition = {30, 500};
    Frame();
    EXPECT_EQ(probe.events, std::vector<std::string>{"down@30,500"});
}

TEST(KeyCodeTest, EveryNameRoundTrips)
{
    // Starts at 1 because None has a name but does not convert back, as the check after the loop
    // shows.
    for (std::size_t i = 1; i < KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_FALSE(KeyCodeFromName("None"));
    // Names must match in case as well: "Escape" is known, "escape" is not.
    EXPECT_FALSE(KeyCodeFromName("escape"));
}

} // namespace
} // namespace Platform
