/*
 * Writes JSON templates to a temporary content folder, loads them with a ContentLoader and checks
 * an instantiated copy of each, so reading, reference resolution and the retargeting done on
 * copying are tested together. The first test covers canvases, graphics and controls down to the
 * resulting draw list. The second covers a document whose element tree lives in a file of its own.
 * Both depend on the fixture having registered the content types before the loader runs.
 */
#include <gtest/gtest.h>

#include "core/content/content_loader.h"
#include "core/content/content_types.h"
#include "platform/resources/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/document/ui_document.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "testing/framework/clean_framework.h"

namespace {

using namespace Mirvalen;

class InterfaceContentTest : public Testing::FrameworkTest {
protected:
    // Has to come before any load: with no types registered, ReadComponent would reject each
    // component by its type name.
    void SetUp() override { Content::RegisterContentTypes(Registry()); }
};

// Object paths start at the root's own name, hence "Menu/Volume/Fill". That one also points
// forward: the slider is read before its child Fill exists, so the load succeeds only if
// references wait for the whole tree. Vectors use the array form and the colour the object form,
// which exercises both branches of ReadStruct.
constexpr std::string_view MenuTemplate = R"({
  "name": "Menu",
  "components": [
    {"type": "Platform.Canvas", "sortingOrder": 10},
    {"type": "Platform.RectTransform"},
    {"type": "Platform.UI.CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [960, 540],
     "screenMatchMode": "Expand"},
    {"type": "Platform.UI.GraphicRaycaster"},
    {"type": "Platform.CanvasGroup", "alpha": 0.5, "interactable": false}
  ],
  "children": [
    {"name": "Play", "components": [
      {"type": "Platform.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 80],
       "pivot": [0.5, 0]},
      {"type": "Platform.UI.Image", "sprite": "Ui/Green", "color": {"r": 0, "g": 1, "b": 0, "a": 1}},
      {"type": "Platform.UI.Button", "targetGraphic": "Menu/Play"}
    ], "children": [
      {"name": "Caption", "components": [
        {"type": "Platform.RectTransform"},
        {"type": "Platform.UI.Text", "text": "PLAY", "fontSize": 36, "raycastTarget": false}
      ]}
    ]},
    {"name": "Volume", "components": [
      {"type": "Platform.RectTransform"},
      {"type": "Platform.UI.RawImage", "texture": "Ui/Track"},
      {"type": "Platform.UI.Slider", "fillRect": "Menu/Volume/Fill", "maxValue": 10, "wholeNumbers": true,
       "direction": "BottomToTop", "value": 3}
    ], "children": [{"name": "Fill", "components": [{"type": "Platform.RectTransform"}]}]},
    {"name": "List", "components": [
      {"type": "Platform.RectTransform"},
      {"type": "Platform.UI.ScrollRect", "content": "Menu/List/Items", "horizontal": false, "movementType": "Clamped"}
    ], "children": [{"name": "Items", "components": [{"type": "Platform.RectTransform"}]}]}
  ]
})";

TEST_F(InterfaceContentTest, ATemplateDeclaresCanvasesGraphicsAndControlsThatCopiesKeep)
{
    directory.Write(Platform::Application::DataPath() / "Templates/menu.json", MenuTemplate);
    Content::ContentLoader loader(Platform::Application::DataPath());
    // The checks look at the copy, not at the template, so a reference that still pointed into the
    // template would fail the comparisons below.
    Platform::GameObject& menu = Platform::Instantiate(loader.LoadTemplate("Templates/menu.json")->Root());

    auto* canvas = menu.GetComponent<Platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 10);
    // The reference width of 960 on a screen 1920 wide, as the strip's bounds below show, gives
    // 1920 / 960 = 2.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_EQ(menu.GetComponent<Platform::UI::CanvasScaler>()->screenMatchMode, Platform::UI::ScreenMatchMode::Expand);
    EXPECT_FALSE(menu.GetComponent<Platform::CanvasGroup>()->interactable);

    Platform::GameObject& play = menu.GetTransform().Find("Play")->GetGameObject();
    auto* button = play.GetComponent<Platform::UI::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic.Get(), play.GetComponent<Platform::UI::Image>()) << "the copy's own image";
    // The file does not set the button's own flag; the false comes from the group on its parent,
    // Menu.
    EXPECT_FALSE(button->IsInteractable()) << "the canvas group locks it";
    auto* slider = menu.GetTransform().Find("Volume")->GetComponent<Platform::UI::Slider>();
    // Find takes a path below menu, without the root's name, so "Volume/Fill" is the object the
    // file calls "Menu/Volume/Fill".
    EXPECT_EQ(slider->fillRect.Get(), menu.GetTransform().Find("Volume/Fill")->GetComponent<Platform::RectTransform>());
    EXPECT_EQ(slider->direction, Platform::UI::SliderDirection::BottomToTop);
    EXPECT_EQ(slider->value, 3.0f);
    auto* scroll = menu.GetTransform().Find("List")->GetComponent<Platform::UI::ScrollRect>();
    EXPECT_EQ(scroll->content.Get(), menu.GetTransform().Find("List/Items")->GetComponent<Platform::RectTransform>());
    EXPECT_EQ(scroll->movementType, Platform::UI::MovementType::Clamped);

    const Platform::DrawList list = canvas->GetDrawList();
    // One entry each for the image, its caption and the raw image, parents before children and
    // siblings in file order. The scroll rect and the bare rectangles draw nothing.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].texture, "Ui/Green");
    // Anchors from 0 to 1 in x stretch the strip over the full 1920. In y both anchors and the
    // pivot are 0, so it starts at the bottom edge, and 80 units times the scale factor of 2 give
    // 160.
    EXPECT_EQ(list[0].bounds, (Platform::Rect{0, 0, 1920, 160})) << "the bottom strip, 80 canvas units high";
    // The image's colour has an alpha of 1, so the half comes from the canvas group.
    EXPECT_FLOAT_EQ(list[0].alpha, 0.5f);
    EXPECT_EQ(list[1].text, "PLAY");
    EXPECT_EQ(list[1].fontSize, 36);
    EXPECT_EQ(list[2].texture, "Ui/Track");
}

TEST_F(InterfaceContentTest, ADocumentNamesItsLayoutFileWhoseElementsSetOnlyWhatTheyName)
{
    // The two icons name different style keys, so a value that leaked from one element to the next
    // would show up.
    directory.Write(Platform::Application::DataPath() / "Ui/icons.json", R"({"elements": [
      {"name": "Bar", "classes": ["bar"], "pickingMode": "Ignore",
       "style": {"flexDirection": "Row", "justifyContent": "FlexEnd", "height": 60, "marginTop": 4},
       "children": [
         {"classes": ["icon"], "style": {"width": 50, "height": 50, "visibility": "Hidden"}},
         {"classes": ["icon"], "style": {"position": "Absolute", "right": 0, "display": "None"}}
       ]}
    ]})");
    directory.Write(Platform::Application::DataPath() / "Templates/overlay.json", R"({
      "name": "Overlay",
      "components": [{"type": "Platform.UI.UIDocument", "visualTreeAsset": "Ui/icons.json",
                      "panelSettings": {"scaleMode": "ConstantPhysicalSize", "referenceDpi": 160, "sortingOrder": 3}}]
    })");
    Content::ContentLoader loader(Platform::Application::DataPath());
    Platform::GameObject& overlay = Platform::Instantiate(loader.LoadTemplate("Templates/overlay.json")->Root());

    auto* document = overlay.GetComponent<Platform::UI::UIDocument>();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->panelSettings.scaleMode, Platform::UI::PanelScaleMode::ConstantPhysicalSize);
    EXPECT_EQ(document->panelSettings.referenceDpi, 160.0f);
    // Read back through the panel, which shows that the settings reached it and not just the
    // component's field.
    EXPECT_EQ(document->GetPanel().Settings().sortingOrder, 3);
    Platform::UI::VisualElement* bar = document->RootVisualElement().Q("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetClasses(), (std::vector<std::string>{"bar"}));
    EXPECT_EQ(bar->pickingMode, Platform::UI::PickingMode::Ignore);
    EXPECT_EQ(bar->style.flexDirection, Platform::UI::FlexDirection::Row);
    EXPECT_EQ(bar->style.justifyContent, Platform::UI::Justify::FlexEnd);
    EXPECT_EQ(bar->style.height, 60.0f);
    EXPECT_FALSE(bar->style.width.has_value()) << "not named: automatic";
    EXPECT_EQ(bar->style.marginTop, 4.0f);
    EXPECT_EQ(bar->style.flexShrink, 1.0f) << "not named: the default";
    // The empty name leaves the class as the only filter. Both icons are found although they sit
    // one level down, inside Bar.
    const auto icons = document->RootVisualElement().Query({}, "icon");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->style.width, 50.0f);
    EXPECT_EQ(icons[0]->style.visibility, Platform::UI::Visibility::Hidden);
    EXPECT_EQ(icons[1]->style.position, Platform::UI::PositionType::Absolute);
    EXPECT_EQ(icons[1]->style.right, 0.0f);
    EXPECT_EQ(icons[1]->style.display, Platform::UI::DisplayStyle::None);
}

} // namespace
