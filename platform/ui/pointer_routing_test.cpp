/*
 * Sends finger events through the input system to buttons, a slider and a scroll view, and checks
 * which object reacts. Layer makes a canvas with a sorting order, Box puts an image rectangle on
 * it, and posted events take effect when a frame runs. The expected hits follow from how the
 * rectangles overlap: higher canvas first, then later siblings, with canvas groups able to let
 * pointers through or lock a control.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "testing/engine_fixture.h"

namespace Platform {
namespace {

// Counts the presses that reach its object, so a test can tell whether a plain image was hit.
class Probe final : public Component, public IPointerDownHandler {
public:
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

class PointerRoutingTest : public Testing::EngineTest {
protected:
    GameObject& Layer(const std::string& name, int order, bool raycaster = true)
    {
        GameObject& o = Make(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        o.AddComponent<RectTransform>();
        // Without a raycaster the canvas keeps its place in the order, but RaycastAll passes over
        // it.
        if (raycaster) o.AddComponent<UI::GraphicRaycaster>();
        return o;
    }
    // A rectangle from `min` to `max` in screen pixels (the canvases are unscaled), drawn by an image.
    GameObject& Box(const std::string& name, GameObject& parent, Vector2 min, Vector2 max)
    {
        GameObject& o = Make(name, &parent.GetTransform());
        auto& rect = o.AddComponent<RectTransform>();
        // Zero anchors and pivot make the position the lower-left corner, counted from the
        // parent's lower-left corner; inside another box, `min` is therefore relative to that box.
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = min;
        rect.sizeDelta = max - min;
        o.AddComponent<UI::Image>();
        return o;
    }
    void Tap(Vector2 at)
    {
        // Both events are posted before the frame, so press and release are handled in one frame.
        input.Post(InputEvent::PointerDown(0, at));
        input.Post(InputEvent::PointerUp(0, at));
        Frame();
    }

    InputSystem input{Engine()};
};

TEST_F(PointerRoutingTest, PointersGoToTheTopmostHitThroughCanvasGroups)
{
    GameObject& low = Layer("Low", 0);
    GameObject& buttonObject = Box("Play", low, {0, 0}, {400, 400});
    auto& button = buttonObject.AddComponent<UI::Button>();
    int clicks = 0;
    button.OnClick().Add([&] { ++clicks; });
    GameObject& high = Layer("High", 1);
    GameObject& cover = Box("Cover", high, {200, 200}, {600, 600});
    auto& coverProbe = cover.AddComponent<Probe>();
    GameObject& unhit = Layer("NoRaycaster", 2, false);
    // Lies over both other layers at order 2 and would take the taps below if it could be hit.
    Box("Glass", unhit, {0, 0}, {1920, 1080});

    Tap({300, 300}); // under the cover: the higher layer takes it
    EXPECT_EQ(coverProbe.downs, 1);
    EXPECT_EQ(clicks, 0);
    // Outside the cover, which starts at 200, and inside the button, which ends at 400.
    Tap({100, 100});
    EXPECT_EQ(clicks, 1) << "a canvas without a raycaster is not hit";

    auto& coverGroup = cover.AddComponent<CanvasGroup>();
    coverGroup.blocksRaycasts = false;
    Tap({300, 300});
    EXPECT_EQ(clicks, 2) << "a group that does not block lets the pointer through";
    EXPECT_EQ(coverProbe.downs, 1);

    GameObject& panel = Box("Panel", low, {0, 0}, {0, 0}); // an empty group around the button
    buttonObject.GetTransform().SetParent(&panel.GetTransform()); // at the same place: the panel is at (0, 0)
    panel.AddComponent<CanvasGroup>().interactable = false;
    GameObject& below = Box("Below", low, {0, 0}, {400, 400});
    // As the newest sibling it would otherwise be drawn over the button and take the tap.
    below.GetTransform().SetAsFirstSibling(); // drawn first: under the button
    auto& belowProbe = below.AddComponent<Probe>();
    Tap({100, 100});
    EXPECT_EQ(clicks, 2) << "a locked button does not react";
    EXPECT_EQ(belowProbe.downs, 0) << "but it still covers what lies under it";
    // The hits are the button and Below; the panel has no area, so it is not a hit itself.
    EXPECT_EQ(UI::RaycastAll({100, 100}).size(), 2u);
    EXPECT_EQ(UI::RaycastTopmost({100, 100}), &buttonObject);
}

TEST_F(PointerRoutingTest, AClickNeedsTheReleaseOverTheSameControl)
{
    GameObject& layer = Layer("Menu", 0);
    auto& ok = Box("Ok", layer, {0, 0}, {100, 100}).AddComponent<UI::Button>();
    Box("Cancel", layer, {200, 0}, {300, 100}).AddComponent<UI::Button>();
    int clicks = 0;
    ok.OnClick().Add([&] { ++clicks; });
    input.Post(InputEvent::PointerDown(0, {50, 50}));
    input.Post(InputEvent::Drag(0, {250, 50}));
    // Released at x 250, over Cancel and outside Ok's 0..100, so neither the press nor the drag
    // makes a click on Ok.
    input.Post(InputEvent::PointerUp(0, {250, 50}));
    Frame();
    EXPECT_EQ(clicks, 0);
    input.Post(InputEvent::PointerDown(0, {50, 50}));
    // The release may be at another point, as long as it is still over Ok.
    input.Post(InputEvent::PointerUp(0, {60, 40}));
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, SlidersAndScrollViewsFollowTheFinger)
{
    GameObject& layer = Layer("Settings", 0);
    GameObject& track = Box("Volume", layer, {100, 0}, {300, 50});
    auto& slider = track.AddComponent<UI::Slider>();
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    RectTransform& fill = *Box("Fill", track, {0, 0}, {0, 0}).GetComponent<RectTransform>();
    slider.fillRect = &fill;
    std::vector<float> values;
    slider.OnValueChanged().Add([&](float v) { values.push_back(v); });
    // The track is 200 wide from x 100, so 170 gives 70 / 200 = 0.35, times 10 is 3.5, rounded to
    // 4. Both changes are reported although they fall in one frame.
    input.Post(InputEvent::PointerDown(0, {170, 25}));
    input.Post(InputEvent::Drag(0, {400, 25}));
    input.Post(InputEvent::PointerUp(0, {400, 25}));
    Frame();
    EXPECT_EQ(values, (std::vector<float>{4, 10})) << "35 % rounds to 4; past the end holds at the maximum";
    // At the maximum the fill's upper anchor reaches the track's far corner.
    EXPECT_EQ(fill.anchorMax, Vector2(1, 1));

    GameObject& view = Box("List", layer, {0, 100}, {200, 300});
    GameObject& content = Box("Items", view, {0, 0}, {200, 600}); // three screens tall, bottom at the view's bottom
    auto& scroll = view.AddComponent<UI::ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.horizontal = false;
    scroll.movementType = UI::MovementType::Clamped;
    input.Post(InputEvent::PointerDown(1, {100, 200}));
    input.Post(InputEvent::Drag(1, {130, 250})); // up 50: the content would leave a gap at the view's bottom
    Frame();
    EXPECT_EQ(scroll.content->anchoredPosition, Vector2(0, 0)) << "clamped, and no sideways movement";
    input.Post(InputEvent::Drag(1, {130, -250})); // down 500, 100 more than fits: held with its top at the view's
    input.Post(InputEvent::PointerUp(1, {130, -250}));
    Frame();
    // The view is 200 tall and the content 600, so the offset runs from 0 down to 200 - 600 =
    // -400, where the two tops meet.
    EXPECT_EQ(scroll.content->anchoredPosition, Vector2(0, -400));
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);
    // 0 is the content's bottom and 1 its top, so 0.5 is half of the 400 of travel.
    scroll.SetNormalizedPosition({0, 0.5f});
    EXPECT_EQ(scroll.content->anchoredPosition, Vector2(0, -200));
}

} // namespace
} // namespace Platform
