// The steering controls and the garage's list limiter as content declares them, through the application's own
// registration: a template with every field they take, copied as play copies it, and the shipped Game scene's wheel.
#include <gtest/gtest.h>

#include <string_view>

#include "app/framework_launch.h"
#include "app/launch_test_fixture.h"
#include "core/content/content_loader.h"
#include "game/input/get_variant_from_remote.h"
#include "game/input/input_manager.h"
#include "game/input/slider.h"
#include "game/input/slider_limitations.h"
#include "game/input/steering_wheel.h"
#include "platform/engine/instantiate.h"
#include "platform/resources/application.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/selectable.h"
#include "testing/framework/clean_framework.h"

namespace Rovanta::Testing {
namespace {

using Platform::AnimationCurve;
using Platform::Keyframe;

// Checks that steering curves and the garage list's limits survive registration, loading and
// copying, first with a small template and then with the shipped Game scene. The first test writes
// this template into the data folder, loads it, instantiates it and inspects only the copy, so
// paths such as Controls/Slider must lead to working components there. It reads the declared
// curves, lets the remote chooser replace them, then moves the list. The second test launches the
// game and compares its wheel's keys exactly.
constexpr std::string_view ControlsTemplate = R"({
  "name": "Controls",
  "components": [
    {"type": "Platform.Canvas"}, {"type": "Platform.RectTransform"}, {"type": "Platform.UI.GraphicRaycaster"}
  ],
  "children": [
    {"name": "Wheel", "components": [
      {"type": "Platform.RectTransform", "sizeDelta": [400, 400]},
      {"type": "Platform.UI.Image"},
      {"type": "Rovanta.SteeringWheel", "steeringSensitivity": 0.5,
       "sensitivityCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}}
    ]},
    {"name": "Slider", "components": [
      {"type": "Platform.RectTransform"},
      {"type": "Platform.UI.Image"},
      {"type": "Rovanta.Slider", "thumbArea": "Controls/Slider",
       "sensitivityCurve": {"keys": [{"time": 0, "value": 0.5}, {"time": 2, "value": 0.5}]}}
    ]},
    {"name": "Variants", "components": [
      {"type": "Rovanta.GetVariantFromRemote", "sliderToSetVariant": "Controls/Slider",
       "steeringWheelToSetVariant": "Controls/Wheel",
       "variantA": {"keys": [{"time": 0, "value": 0.25}, {"time": 1, "value": 0.25}]},
       "variantB": {"keys": [{"time": 0, "value": 4}, {"time": 1, "value": 4}]}}
    ]},
    {"name": "GarageList", "components": [
      {"type": "Platform.RectTransform", "sizeDelta": [360, 200]},
      {"type": "Platform.UI.Image"},
      {"type": "Platform.UI.ScrollRect", "content": "Controls/GarageList/Content", "vertical": false,
       "movementType": "Unrestricted"},
      {"type": "Rovanta.SliderLimitations", "trans": "Controls/GarageList/Content",
       "scrollRect": "Controls/GarageList", "gridLayoutGroup": "Controls/GarageList/Content"}
    ], "children": [
      {"name": "Content", "components": [
        {"type": "Platform.RectTransform", "anchoredPosition": [-10, 0]},
        {"type": "Platform.UI.GridLayoutGroup", "cellSize": [120, 200], "spacing": [0, 0],
         "constraint": "FixedRowCount", "constraintCount": 1}
      ], "children": [
        {"name": "Car0", "components": [{"type": "Platform.RectTransform"}]},
        {"name": "Car1", "components": [{"type": "Platform.RectTransform"}]},
        {"name": "Car2", "components": [{"type": "Platform.RectTransform"}]},
        {"name": "Car3", "components": [{"type": "Platform.RectTransform"}]},
        {"name": "Car4", "components": [{"type": "Platform.RectTransform"}]}
      ]}
    ]}
  ]
})";

// The launch member is built after the FrameworkTest base and before the test body, so the Rovanta
// component types named in the template are registered by the time the loader reads them.
class SteeringContentTest : public ::Testing::FrameworkTest {
protected:
    // The registration the application makes, in its order.
    FrameworkLaunch launch{Engine()};
};

TEST_F(SteeringContentTest, CurvesAndTheGarageListLimiterComeFromATemplateAndHoldInItsCopy)
{
    // The file must exist before LoadTemplate runs, and the loader below resolves its relative
    // path against this same data folder.
    directory.Write(Platform::Application::DataPath() / "Templates/controls.json", ControlsTemplate);
    Mirvalen::Content::ContentLoader loader(Platform::Application::DataPath());
    Platform::GameObject& controls = Platform::Instantiate(loader.LoadTemplate("Templates/controls.json")->Root());
    auto* wheel = controls.GetTransform().Find("Wheel")->GetComponent<SteeringWheel>();
    auto* slider = controls.GetTransform().Find("Slider")->GetComponent<Slider>();
    ASSERT_TRUE(wheel && slider);
    // This has to be read before time advances, because the chooser later replaces the curve. A
    // keyframe holds time, value, in tangent and out tangent, and a tangent the template leaves
    // out is read as 0. With slope 1 at both inner ends the curve is a straight line, giving 0.5
    // at time 0.5.
    EXPECT_EQ(wheel->SensitivityCurve(), AnimationCurve({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}}));
    EXPECT_EQ(wheel->MaxSteeringAngle(), 90.0f);
    // Time 1.5 lies between the keys at 0 and 2, both 0.5 with zero tangents, so the curve is flat
    // there.
    EXPECT_EQ(slider->SensitivityCurve().Evaluate(1.5f), 0.5f);

    // No remote value: variant A reaches both surfaces of the copy after the chooser's set-up.
    AdvanceSeconds(GetVariantFromRemote::SetupDelay + 0.1);
    // The value 0.25 can only be variant A's: both declared curves give 0.5 at this time, and
    // variant B is 4 throughout.
    EXPECT_EQ(wheel->SensitivityCurve().Evaluate(0.5f), 0.25f);
    EXPECT_EQ(slider->SensitivityCurve().Evaluate(0.5f), 0.25f);

    Platform::Transform& list = *controls.GetTransform().Find("GarageList");
    auto* limits = list.GetComponent<SliderLimitations>();
    auto* content = list.Find("Content")->GetComponent<Platform::RectTransform>();
    ASSERT_TRUE(limits && content);
    // The fifth car has index 4, so it stands four cells of 120 with no spacing from the start: 4
    // * 120 = 480.
    EXPECT_EQ(content->GetTransform().GetChild(4)->GetComponent<Platform::RectTransform>()->anchoredPosition,
              Platform::Vector2(480, 0))
        << "the vehicles stand in one row of cells";
    // The list is 360 wide and shows three cells of 120, so five cars leave two to scroll to. The
    // content starts at -10, and scrolling moves it left: -10 - 2 * 120 = -250. MaxVal is
    // therefore numerically below MinVal.
    limits->SetValuesBasedOnAmountOfObjects(5);
    EXPECT_EQ(limits->MinVal(), -10.0f);
    EXPECT_EQ(limits->MaxVal(), -250.0f) << "two cells of the copy's grid past its start";
    // The scroll rect is Unrestricted and does not hold the content itself, so the return from
    // -900 to -250 is the limiter's work, done during the frames that follow.
    content->anchoredPosition.x = -900;
    Frames(2);
    EXPECT_EQ(content->anchoredPosition.x, -250.0f);
    // Three cells of 120 fill the 360 exactly, leaving nothing to scroll, and the limiter switches
    // the scroll rect off.
    limits->SetValuesBasedOnAmountOfObjects(3);
    EXPECT_FALSE(list.GetComponent<Platform::UI::ScrollRect>()->IsEnabled());
}

class ShippedSteeringTest : public LaunchTest {};

TEST_F(ShippedSteeringTest, TheGameScenesWheelKeepsTheFlatCurveItDeclares)
{
    Launch();
    // The wheel must be present before the next line dereferences it; the wait gives up after ten
    // seconds.
    ASSERT_TRUE(RunUntil([] { return Platform::FindObjectOfType<SteeringWheel>() && InputManager::Instance(); }, 10.0));
    const SteeringWheel& wheel = *Platform::FindObjectOfType<SteeringWheel>();
    // Both keys are 1 with zero tangents, so the curve stays at 1 from time 0 to 1. Comparing
    // whole curves also catches a changed tangent or an added key, which sampling one point could
    // miss.
    EXPECT_EQ(wheel.SensitivityCurve(), AnimationCurve({Keyframe{0, 1, 0, 0}, Keyframe{1, 1, 0, 0}}))
        << "the steering the courses were recorded with";
}

} // namespace
} // namespace Rovanta::Testing
