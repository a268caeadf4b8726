/*
 * Drives the steering-type button and the remote curve chooser through the engine fixture, moving
 * time past their start delays and reading results from stored settings, object visibility and the
 * input manager. The button tests build one object per steering type, each with its own Slider, so
 * the current surface shows which type won. The chooser test gives its two variants different
 * constant curves and tells them apart by sampling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input/change_input_command.h"
#include "game/input/get_variant_from_remote.h"
#include "game/input/input_manager.h"
#include "game/input/slider.h"
#include "game/input/steering_wheel.h"
#include "platform/input/input_system.h"
#include "testing/screen_rects.h"
#include "testing/engine_fixture.h"
#include "testing/temp_directory.h"

namespace Rovanta {
namespace {

using Platform::InputEvent;

class ChangeInputCommandTest : public Testing::EngineTest {
protected:
    // A button at the origin and one object per steering type, each holding a surface of its own.
    ChangeInputCommand& Button(const std::vector<std::string>& names, std::string remoteKey = "DEFAULT_STEERING")
    {
        // With this key set, Initialize asks for a remote value whenever no type is stored; if the
        // lookup yields nothing, the first entry is selected.
        ChangeInputCommandSettings settings{.defaultSteeringRemoteKey = std::move(remoteKey), .steeringData = {}};
        for (const std::string& name : names) {
            auto& node = Make(name);
            node.AddComponent<Slider>();
            settings.steeringData.push_back({name, {&node}});
            // Kept in the order of steeringData, so nodes[i] is the object of entry i.
            nodes.push_back(&node);
        }
        // The button lies at the point Press uses, so its events land here.
        auto& object = Testing::ScreenRect("SteeringTypeButton", Testing::ScreenCanvas(), {0, 0}, {50, 50});
        auto& button = object.AddComponent<ChangeInputCommand>();
        button.Configure(std::move(settings));
        return button;
    }
    // The type changes on the pointer down alone; the up releases pointer 0 so that the next call
    // counts as a new press.
    void Press()
    {
        input.Post(InputEvent::PointerDown(0, {0, 0}));
        input.Post(InputEvent::PointerUp(0, {0, 0}));
        Frame();
    }
    std::string Stored() { return Platform::StoredSettings::Current()->GetString(ChangeInputCommand::SteeringTypeKey); }
    std::vector<bool> Shown()
    {
        std::vector<bool> shown;
        for (auto* node : nodes) shown.push_back(node->ActiveSelf());
        return shown;
    }

    Testing::TemporaryDirectory directory;
    Platform::InputSystem input{Engine()};
    // Must exist before the button sets up: SetSteering registers no surface itself when there is
    // no manager.
    InputManager& manager = Make("InputManager").AddComponent<InputManager>();
    std::vector<Platform::GameObject*> nodes;
};

TEST_F(ChangeInputCommandTest, PressesCycleThroughTheTypesOnlyAfterTheSetUpDelay)
{
    auto& button = Button({"wheel", "slider", "arrows", "tilt"});
    int changes = 0;
    // The event is static and outlives the test, while the handler writes to a local. The scoped
    // subscription is declared after that local, so it is dropped first.
    Platform::ScopedSubscription counting(ChangeInputCommand::InputChanged(), [&] { ++changes; });
    Press();
    EXPECT_FALSE(button.IsInitialized());
    EXPECT_EQ(changes, 0) << "presses before the set-up do nothing";
    // Just past the 1.5 s SetupDelay.
    AdvanceSeconds(1.6);
    ASSERT_TRUE(button.IsInitialized());
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Stored(), "wheel");
    EXPECT_EQ(manager.CurrentInputSurface().Get(), nodes[0]->GetComponent<Slider>());

    std::vector<std::string> stored;
    // Four entries give (0 + 1) % 4 = 1, then 2, 3, and (3 + 1) % 4 = 0, so the fourth press is
    // back at "wheel".
    for (int i = 0; i < 4; ++i) {
        Press();
        stored.push_back(Stored());
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"slider", "arrows", "tilt", "wheel"}));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(button.SteeringIndex(), 0);
    EXPECT_EQ(manager.CurrentInputSurface().Get(), nodes[0]->GetComponent<Slider>());
}

TEST_F(ChangeInputCommandTest, StoredTypeIsSelectedAndAnUnknownOneFallsBackToTheFirst)
{
    struct Case {
        const char* stored;
        int index;
        const char* storedAfter;
    };
    // "gone" matches no entry, so the index stays 0 and SetSteering overwrites the stored name
    // with "wheel".
    for (const Case& c : {Case{"arrows", 2, "arrows"}, Case{"gone", 0, "wheel"}, Case{"", 0, "wheel"}}) {
        Platform::StoredSettings::Current()->SetString(ChangeInputCommand::SteeringTypeKey, c.stored);
        auto& button = Button({"wheel", "slider", "arrows"});
        AdvanceSeconds(1.6);
        EXPECT_EQ(button.SteeringIndex(), c.index) << c.stored;
        EXPECT_EQ(Stored(), c.storedAfter) << c.stored;
        Destroy(button.GetGameObject());
        // The nodes list holds raw pointers, so it is cleared once its objects are destroyed;
        // otherwise the next case would destroy them again.
        for (auto* node : nodes) Destroy(*node);
        nodes.clear();
        Frame();
    }
}

TEST_F(ChangeInputCommandTest, NoTypesAndNoRemoteServiceNeitherCrashNorRaise)
{
    auto& button = Button({});
    int changes = 0;
    Platform::ScopedSubscription counting(ChangeInputCommand::InputChanged(), [&] { ++changes; });
    AdvanceSeconds(1.6);
    // Set-up completes even without entries: SetSteering(0) returns at its range check, before it
    // stores a name, which is why the key stays absent below.
    EXPECT_TRUE(button.IsInitialized());
    Press();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Platform::StoredSettings::Current()->HasKey(ChangeInputCommand::SteeringTypeKey));
}

class GetVariantFromRemoteTest : public Testing::EngineTest {};

TEST_F(GetVariantFromRemoteTest, ExactlyVariantAGivesCurveAAndAnythingElseCurveB)
{
    auto& wheel = Make("Wheel").AddComponent<SteeringWheel>();
    auto& slider = Make("Slider").AddComponent<Slider>();
    auto& chooser = Make("Variants").AddComponent<GetVariantFromRemote>();
    // Constant curves make the sample time irrelevant: 0.25 means variant A and 4 means variant B.
    chooser.SetVariants(Platform::AnimationCurve::Constant(0, 1, 0.25f), Platform::AnimationCurve::Constant(0, 1, 4));
    chooser.SetTargets(&slider, &wheel);
    // The checks at 1.4 s and 1.6 s bracket the chooser's delay.
    AdvanceSeconds(1.4);
    EXPECT_EQ(chooser.Variant(), "");
    AdvanceSeconds(0.2);
    EXPECT_EQ(chooser.Variant(), "VARIANT_A") << "without a remote value";
    EXPECT_EQ(wheel.SensitivityCurve().Evaluate(0.5f), 0.25f);
    EXPECT_EQ(slider.SensitivityCurve().Evaluate(0.5f), 0.25f);
    // The comparison is exact, so even a difference in case selects curve B.
    for (const char* other : {"variant_a", "VARIANT_B", ""}) {
        chooser.SetProperVariant(other);
        EXPECT_EQ(wheel.SensitivityCurve().Evaluate(0.5f), 4.0f) << other;
    }
}

} // namespace
} // namespace Rovanta
