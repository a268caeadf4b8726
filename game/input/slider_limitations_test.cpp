#include <gtest/gtest.h>

#include "game/input/slider_limitations.h"
#include "platform/input/input_system.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"
#include "testing/engine_fixture.h"
#include "testing/screen_rects.h"

namespace Rovanta {
namespace {

using Platform::InputEvent;

// The garage's list: a 360-wide view at (500, 300) scrolled sideways by the finger, its content laid out in
// 120-wide cells, the limiter on the view. The scroll view itself holds nothing back (Unrestricted), so whatever
// keeps the list in place is the limiter's doing.
class SliderLimitationsTest : public Testing::EngineTest {
protected:
    SliderLimitationsTest()
    {
        scroll.content = content;
        scroll.vertical = false;
        scroll.movementType = Platform::UI::MovementType::Unrestricted;
        grid.cellSize = {120, 200};
        limits.SetParts(content, &scroll, &grid);
    }
    // A finger put down on the list and moved `dx` pixels sideways within one frame.
    void Swipe(float dx)
    {
        input.Post(InputEvent::PointerDown(0, {500, 300}));
        input.Post(InputEvent::Drag(0, {500 + dx, 300}));
        input.Post(InputEvent::PointerUp(0, {500 + dx, 300}));
        Frames(2); // a physics step after the move, however the steps fall

    }
    float X() const { return content->anchoredPosition.x; }

    Platform::InputSystem input{Engine()};
    Platform::GameObject& canvas = Testing::ScreenCanvas();
    Platform::GameObject& view = Testing::ScreenRect("List", canvas, {500, 300}, {360, 200});
    Platform::UI::ScrollRect& scroll = view.AddComponent<Platform::UI::ScrollRect>();
    Platform::GameObject& contentObject = Make("Content", &view.GetTransform());
    Platform::RectTransform* content = &contentObject.AddComponent<Platform::RectTransform>();
    Platform::UI::GridLayoutGroup& grid = contentObject.AddComponent<Platform::UI::GridLayoutGroup>();
    SliderLimitations& limits = view.AddComponent<SliderLimitations>();
};

TEST_F(SliderLimitationsTest, ListScrollsByAtMostOneCellPerVehicleBeyondThree)
{
    struct Case {
        int vehicles;
        bool scrolls;
        float leftmost; // the lowest anchored x a long swipe to the left reaches
    };
    for (const Case& c : {Case{2, false, 0}, Case{3, false, 0}, Case{4, true, -120}, Case{5, true, -240}}) {
        SCOPED_TRACE(c.vehicles);
        limits.SetValuesBasedOnAmountOfObjects(c.vehicles);
        EXPECT_EQ(limits.GridVal(), 120.0f);
        EXPECT_EQ(limits.MaxVal(), c.leftmost);
        EXPECT_EQ(scroll.IsEnabled(), c.scrolls);
        Swipe(-100);
        EXPECT_EQ(X(), c.scrolls ? -100.0f : 0.0f) << "within the bounds the finger moves the list";
        Swipe(-1000);
        EXPECT_EQ(X(), c.leftmost);
        Swipe(1000);
        EXPECT_EQ(X(), 0.0f) << "never past the first cell";
    }
}

TEST_F(SliderLimitationsTest, FewerVehiclesPutAScrolledListBackAndTheBoundsFollowTheListsStart)
{
    limits.SetValuesBasedOnAmountOfObjects(5);
    Swipe(-1000);
    ASSERT_EQ(X(), -240.0f);
    limits.SetValuesBasedOnAmountOfObjects(2);
    Frames(2);
    EXPECT_EQ(X(), 0.0f);
    limits.SetSliderOnSpecificElement(4);
    EXPECT_EQ(X(), 0.0f) << "asking for a cell leaves the list";

    // A list that starts 30 to the right keeps that as its first position.
    DestroyImmediate(limits);
    content->anchoredPosition.x = 30;
    auto& other = Make("Other").AddComponent<SliderLimitations>();
    other.SetParts(content, &scroll, &grid);
    other.SetValuesBasedOnAmountOfObjects(4);
    EXPECT_EQ(other.MinVal(), 30.0f);
    EXPECT_EQ(other.MaxVal(), -90.0f);
}

} // namespace
} // namespace Rovanta
