// The testers' panel in the shipped game, started as rovanta starts it: the shipped simulated device carries no
// remote switch, so the panel never comes; a device whose remote values say "TESTER_GUI_ON" = "TRUE" (and only
// exactly that) gets it under the SDK's object, locked, and once shown its buttons reach the real facade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/launch_test_fixture.h"
#include "core/services/core.h"
#include "platform/engine/game_object.h"
#include "platform/ui/immediate_gui.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/services/simulated_vendors_file.h"
#include "sdk/tester/fps_counter.h"
#include "sdk/tester/tester_gui.h"
#include "sdk/twsdk.h"

namespace Rovanta::Testing {
namespace {

using Quorvex::Tidewell::TesterGUI;
using Quorvex::Tidewell::TWSDK;

struct DeviceSwitch {
    const char* name;
    const char* value; // the remote "TESTER_GUI_ON", or none: the shipped device as it is
    bool panel;
};

class TesterLaunch : public LaunchTest {
protected:
    // The shipped device's remote values with the switch added, for every fetch of the run.
    static void AddRemoteSwitch(const std::string& value)
    {
        auto& backend = Platform::Vendors::RemoteConfigPlatform::getInstance();
        Mirvalen::Simulation::LoadSimulatedVendors(Assets / "Simulation" / "vendors.json");
        auto entries = backend.Settings().entries;
        entries.push_back({"TESTER_GUI_ON", value});
        for (int fetch = 0; fetch < 4; ++fetch) backend.ScriptNextFetch({.replaceEntries = true, .entries = entries});
    }
    // Launches and runs until the facade started after the framework and every remote answer of the start is in.
    void LaunchAndSettle()
    {
        Launch();
        ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized() && TWSDK::Instance(); }, 10.0));
        for (int round = 0; round < 3; ++round) {
            Platform::Vendors::RemoteConfigPlatform::getInstance().Bridge().Flush();
            pump.Frames(3);
        }
    }
    static TesterGUI* Panel()
    {
        auto* sdk = TWSDK::Instance();
        auto* child = sdk ? sdk->GetTransform().Find(TesterGUI::ObjectName) : nullptr;
        return child ? child->GetGameObject().GetComponent<TesterGUI>() : nullptr;
    }
    static std::vector<std::string> DrawnTexts()
    {
        std::vector<std::string> texts;
        for (const auto& command : Platform::UI::ImmediateGui::GetDrawList()) {
            if (command.kind == Platform::DrawCommand::Kind::Text) texts.push_back(command.text);
        }
        return texts;
    }
    void Click(const std::string& label)
    {
        const auto& list = Platform::UI::ImmediateGui::GetDrawList();
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.text == label; });
        ASSERT_NE(it, list.end()) << label << " is not drawn";
        input.Post(Platform::InputEvent::PointerDown(0, it->bounds.Center()));
        input.Post(Platform::InputEvent::PointerUp(0, it->bounds.Center()));
        pump.Frame();
    }
};

class TesterRunTest : public TesterLaunch, public ::testing::WithParamInterface<DeviceSwitch> {};

TEST_P(TesterRunTest, ThePanelComesExactlyWhenTheDevicesRemoteSwitchIsTRUE)
{
    const DeviceSwitch& device = GetParam();
    if (device.value) AddRemoteSwitch(device.value);
    LaunchAndSettle();
    TesterGUI* panel = Panel();
    ASSERT_EQ(panel != nullptr, device.panel) << device.name;
    EXPECT_EQ(Platform::FindObjectsOfType<TesterGUI>().size(), device.panel ? 1u : 0u) << device.name;
    // The build keeps the panel's own sequence, which is no corner sequence: it says so and stays locked.
    EXPECT_EQ(log.Contains(Platform::LogType::Error, TesterGUI::EmptySequenceError), device.panel) << device.name;
    if (!panel) return;
    EXPECT_TRUE(panel->Hidden());
    EXPECT_TRUE(panel->SequenceArray().empty());
    EXPECT_TRUE(DrawnTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, TesterRunTest,
                         ::testing::Values(DeviceSwitch{"ShippedDevice", nullptr, false},
                                           DeviceSwitch{"UpperCase", "TRUE", true},
                                           DeviceSwitch{"LowerCase", "true", false},
                                           DeviceSwitch{"False", "FALSE", false}),
    [](const ::testing::TestParamInfo<DeviceSwitch>& info) { return std::string(info.param.name); });

TEST_F(TesterLaunch, OnceShownThePanelsButtonsReachTheRealFacade)
{
    AddRemoteSwitch("TRUE");
    LaunchAndSettle();
    TesterGUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    panel->ShowTesterGUI();
    pump.Frame();
    const auto texts = DrawnTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Mirvalen.CrossPromo.Qarn.QarnWaterfallSource") << "the shipped cross-promotion source";

    // The request reaches the facade, which answers it with one outcome, never inside the click's frame.
    int outcomes = 0;
    std::vector<Platform::ScopedSubscription> watch;
    for (auto* event : {&TWSDK::VideoSuccessEvent(), &TWSDK::VideoCancelEvent(), &TWSDK::VideoFailEvent()})
        watch.emplace_back(*event, [&outcomes] { ++outcomes; });
    Click("Show Video");
    // A video the simulated network may already have plays in its real time.
    ASSERT_TRUE(pump.FramesUntil([&] { return outcomes > 0; }));
    pump.Frames(5);
    EXPECT_EQ(outcomes, 1);

    Click("Show FPS");
    pump.Frames(60);
    const auto counters = Platform::FindObjectsOfType<Quorvex::Tidewell::FPSCounter>();
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_NEAR(counters.front()->Fps(), 50, 2) << "the test's frames are 20 ms apart";
    Click("Hide FPS");
    pump.Frame();
    EXPECT_TRUE(Platform::FindObjectsOfType<Quorvex::Tidewell::FPSCounter>().empty());
}

} // namespace
} // namespace Rovanta::Testing
