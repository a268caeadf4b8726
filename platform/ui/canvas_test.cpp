/*
 * Checks interface layout, scaling and draw order on small hierarchies built in code. The layout
 * test follows one rectangle from its anchors to screen pixels, then through a screen change, an
 * outside move and a rotation. The scaler test runs a table of modes on a scaler without an
 * object, and the last test mixes visible, hidden and nested objects to see what reaches a draw
 * list. Expected values rely on the fixture's starting screen of 1920 x 1080.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "testing/engine_fixture.h"
#include "testing/math_expect.h"

namespace Platform {
namespace {

class CanvasTest : public Testing::EngineTest {
protected:
    // Adds no scaler, so the canvas has scale factor 1 and its units are pixels until a test adds
    // one.
    GameObject& MakeCanvas(const std::string& name, int order = 0)
    {
        GameObject& o = Make(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        o.AddComponent<RectTransform>();
        return o;
    }
    RectTransform& MakeRect(const std::string& name, GameObject& parent)
    {
        return Make(name, &parent.GetTransform()).AddComponent<RectTransform>();
    }
};

TEST_F(CanvasTest, RectanglesSolveFromAnchorsPivotsAndOffsetsUnderAScaledCanvas)
{
    GameObject& root = MakeCanvas("Canvas");
    auto& scaler = root.AddComponent<UI::CanvasScaler>();
    scaler.uiScaleMode = UI::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {960, 540};
    ASSERT_FLOAT_EQ(root.GetComponent<Canvas>()->ScaleFactor(), 2.0f) << "1920 x 1080 against 960 x 540";

    // On the 960 x 540 canvas the offsets leave 960 - 10 - 30 = 920 by 540 - 20 - 40 = 480,
    // reaching from (10, 20) to (930, 500). GetRect measures from the central pivot, hence the
    // corner at (-460, -240).
    RectTransform& panel = MakeRect("Panel", root); // stretched, pulled in by its offsets
    panel.anchorMin = {0, 0};
    panel.anchorMax = {1, 1};
    panel.SetOffsetMin({10, 20});
    panel.SetOffsetMax({-30, -40});
    // The panel's top-right corner is at (930, 500), so the anchored position puts the badge's
    // pivot at (925, 495), and its size extends left and down from there.
    RectTransform& badge = MakeRect("Badge", panel.GetGameObject()); // pinned to the panel's top-right corner
    badge.anchorMin = badge.anchorMax = {1, 1};
    badge.pivot = {1, 1};
    badge.anchoredPosition = {-5, -5};
    badge.sizeDelta = {100, 50};

    EXPECT_EQ(panel.GetRect(), (Rect{-460, -240, 920, 480}));
    auto corners = badge.GetWorldCorners(); // canvas units (825, 445)..(925, 495), doubled on screen
    Testing::ExpectNear(corners[0], {1650, 890, 0});
    Testing::ExpectNear(corners[2], {1850, 990, 0});
    Testing::ExpectNear(badge.Position(), {1850, 990, 0}); // the pivot is the top-right corner
    EXPECT_EQ(panel.OffsetMin(), Vector2(10, 20)) << "setting one corner kept the other";
    EXPECT_EQ(panel.OffsetMax(), Vector2(-30, -40));

    // No explicit layout call follows: asking for the corners must be enough to pick up the new
    // screen size.
    Screen::SetSize(960, 540); // scale 1: the same canvas units are now the screen's pixels
    corners = badge.GetWorldCorners();
    Testing::ExpectNear(corners[0], {825, 445, 0});
    Testing::ExpectNear(corners[2], {925, 495, 0});

    // A move of the Transform made from outside stays, as part of the anchored position.
    badge.GetTransform().SetLocalPosition(badge.GetTransform().LocalPosition() + Vector3{7, 0, 0});
    // The pivot moves from 925 to 932, and the anchored x takes up the same 7 units, from -5 to 2.
    Testing::ExpectNear(badge.Position(), {932, 495, 0});
    EXPECT_EQ(badge.anchoredPosition, Vector2(2, -5));

    badge.GetTransform().SetLocalEulerAngles({0, 0, 90}); // rotation about the pivot turns the hit area too
    // The centre lies at (-50, -25) from the pivot. A quarter turn makes that (25, -50), so it
    // lands at (957, 445), well away from the upright centre at (882, 470).
    const Vector3 turnedCentre = badge.GetTransform().TransformPoint({-50, -25, 0});
    EXPECT_GT(Vector3::Distance(turnedCentre, {882, 470, 0}), 10.0f);
    EXPECT_TRUE(badge.ContainsScreenPoint({turnedCentre.x, turnedCentre.y}));
    // The upright badge would cover x from 832 to 932 and contain this point; the turned one
    // covers x from 932 to 982.
    EXPECT_FALSE(badge.ContainsScreenPoint({850, 480})) << "inside the upright rectangle only";
}

TEST_F(CanvasTest, TheScalerFollowsItsModeAndRefusesBrokenScreens)
{
    UI::CanvasScaler scaler;
    scaler.referenceResolution = {800, 600};
    struct Case {
        UI::ScaleMode mode;
        UI::ScreenMatchMode match;
        float matchWidthOrHeight;
        Vector2 screen;
        float expected;
    };
    // Against the 800 x 600 reference the width ratio is 1920 / 800 = 2.4 and the height ratio
    // 1080 / 600 = 1.8. An even blend gives the square root of their product, about 2.08. The
    // zero-width screen must give 1, although its height ratio alone would be 1.8. The last case
    // expects the fixture's screen density to be 326.
    const std::vector<Case> cases = {
        {UI::ScaleMode::ConstantPixelSize, UI::ScreenMatchMode::MatchWidthOrHeight, 0, {1920, 1080}, 1.5f},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::MatchWidthOrHeight, 0, {1920, 1080}, 2.4f},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::MatchWidthOrHeight, 1, {1920, 1080}, 1.8f},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1920, 1080},
         std::sqrt(2.4f * 1.8f)},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::Expand, 0, {1920, 1080}, 1.8f},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::Shrink, 0, {1920, 1080}, 2.4f},
        {UI::ScaleMode::ScaleWithScreenSize, UI::ScreenMatchMode::Shrink, 0, {0, 1080}, 1.0f},
        {UI::ScaleMode::ConstantPhysicalSize, UI::ScreenMatchMode::MatchWidthOrHeight, 0, {1920, 1080}, 326.0f / 96},
    };
    // Set for all cases, so those in other modes also show that they ignore it.
    scaler.scaleFactor = 1.5f;
    for (const Case& c : cases) {
        scaler.uiScaleMode = c.mode;
        scaler.screenMatchMode = c.match;
        scaler.matchWidthOrHeight = c.matchWidthOrHeight;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.expected, 1e-4f)
            << static_cast<int>(c.mode) << "/" << static_cast<int>(c.match) << " at " << c.screen.x;
    }
}

TEST_F(CanvasTest, DrawListsFollowSortingOrderThenTheHierarchy)
{
    GameObject& hud = MakeCanvas("Hud", 5);
    GameObject& back = MakeRect("Back", hud).GetGameObject();
    back.AddComponent<UI::Image>().sprite = "Ui/Back";
    // Has a group but no graphic, so it adds no command of its own and only fades the label below
    // it.
    RectTransform& faded = MakeRect("Faded", back);
    faded.GetGameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& label = Make("Label", &faded.GetTransform()).AddComponent<RectTransform>().GetGameObject().AddComponent<UI::Text>();
    label.text = "GO";
    label.fontSize = 40;
    label.color.a = 0.8f;
    GameObject& video = MakeRect("Video", hud).GetGameObject();
    video.AddComponent<UI::RawImage>().texture = "Video/Screen";
    GameObject& hidden = MakeRect("Hidden", hud).GetGameObject();
    hidden.AddComponent<UI::Image>();
    hidden.SetActive(false);
    MakeRect("Off", hud).GetGameObject().AddComponent<UI::Image>().SetEnabled(false);
    GameObject& popup = MakeRect("Popup", hud).GetGameObject(); // its own layer, above everything
    auto& popupCanvas = popup.AddComponent<Canvas>();
    popupCanvas.overrideSorting = true;
    popupCanvas.sortingOrder = 20;
    popup.AddComponent<UI::Image>();
    GameObject& inline_ = MakeRect("Inline", hud).GetGameObject(); // a nested canvas drawn with its parent
    // Without overrideSorting the 99 has no effect: this canvas is no layer and its image goes
    // into the Hud's list.
    inline_.AddComponent<Canvas>().sortingOrder = 99;
    inline_.AddComponent<UI::Image>().color = {1, 0, 0, 1};
    // Created last but expected first, which shows that the sorting order decides and not the
    // order of creation.
    GameObject& world = MakeCanvas("Back layer", 0);

    std::vector<std::string> layers;
    for (Canvas* c : Canvas::InDrawOrder()) layers.push_back(c->Name());
    EXPECT_EQ(layers, (std::vector<std::string>{"Back layer", "Hud", "Popup"}));
    EXPECT_EQ(inline_.GetComponent<Canvas>()->SortingOrder(), 5) << "a nested canvas draws at its layer's order";
    EXPECT_TRUE(world.GetComponent<Canvas>()->GetDrawList().empty());

    const DrawList list = hud.GetComponent<Canvas>()->GetDrawList();
    std::vector<std::string> names;
    for (const DrawCommand& c : list) names.push_back(c.object);
    // Faded has no graphic, Hidden is inactive, Off has its image disabled and Popup is a layer of
    // its own, so none of them appears. Label comes before Video because the whole subtree of Back
    // is walked before its next sibling.
    ASSERT_EQ(names, (std::vector<std::string>{"Back", "Label", "Video", "Inline"}));
    EXPECT_EQ(list[0].kind, DrawCommand::Kind::Image);
    EXPECT_EQ(list[0].texture, "Ui/Back");
    EXPECT_EQ(list[0].material, UI::Graphic::DefaultMaterial);
    // A rectangle left at its defaults is centred in its parent, so it starts at 960 - 50 = 910
    // and 540 - 50 = 490.
    EXPECT_EQ(list[0].bounds, (Rect{910, 490, 100, 100})) << "100 x 100 at the screen centre";
    EXPECT_EQ(list[1].kind, DrawCommand::Kind::Text);
    EXPECT_EQ(list[1].text, "GO");
    EXPECT_EQ(list[1].fontSize, 40);
    // 0.8 * 0.5 = 0.4 goes into the command's alpha, while its colour keeps the 0.8 unfaded.
    EXPECT_FLOAT_EQ(list[1].alpha, 0.4f) << "the colour's alpha times the group's";
    EXPECT_FLOAT_EQ(list[1].color.a, 0.8f);
    EXPECT_EQ(list[2].kind, DrawCommand::Kind::Image);
    EXPECT_EQ(list[2].texture, "Video/Screen");
    // An image without a sprite becomes a plain coloured rectangle, unlike the one with a sprite
    // at the head of the list.
    EXPECT_EQ(list[3].kind, DrawCommand::Kind::Rectangle);
    EXPECT_EQ(list[3].color, (Color{1, 0, 0, 1}));
    // The popup's image, left out of the Hud's list, is drawn by its own canvas.
    ASSERT_EQ(popupCanvas.GetDrawList().size(), 1u);
}

} // namespace
} // namespace Platform
