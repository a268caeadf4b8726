// Framework commands bound to events in the shipped content, run on the game as rovanta starts it.
#include <gtest/gtest.h>

#include <string>

#include "app/launch_test_fixture.h"
#include "core/events/event.h"
#include "core/services/state_service_interface.h"
#include "data/data_commands.h"
#include "platform/engine/instantiate.h"

namespace Rovanta::Testing {
namespace {

// Both tests start the real game and wait for the core to initialize, then drive a command through
// an event and check the effect on the running services rather than on the command itself.
class ContentCommandsTest : public LaunchTest {};

TEST_F(ContentCommandsTest, StateSwitchBoundInATemplateSwitchesTheState)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto states = Mirvalen::Core::States();
    ASSERT_NE(states, nullptr);
    // A switch still in progress would make the starting state uncertain, so the test lets it
    // finish before it checks for "loading".
    ASSERT_TRUE(RunUntil([&] { return !states->IsSwitchingState(); }, 1.0));
    ASSERT_EQ(states->CurrentState()->Identifier(), "loading");

    Mirvalen::Content::ContentLoader loader(Platform::Application::DataPath());
    // Nothing here executes the event: placing the template's root in the running game has to be
    // enough to set off the switch.
    Platform::Instantiate(loader.LoadTemplate("Templates/Events/switch_to_level.json")->Root());
    ASSERT_TRUE(RunUntil([&] { return states->CurrentState()->Identifier() == "onLevel"; }, 1.0));

    // Well before the boot scene's own switch, which waits 2 s.
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "previous state was loading"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "[events] Switching to the level state."));
}

TEST_F(ContentCommandsTest, DataCommandsSetThePropertiesOfTheRunningDataService)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    auto& object = Platform::GameObject::Create("Settings");
    auto& text = object.AddComponent<Mirvalen::Data::SetStringPropertyParam>();
    text.propertyKey = "greeting";
    text.propertyValue = "hello";
    auto& flag = Platform::GameObject::Create("Switch").AddComponent<Mirvalen::Data::SetBoolPropertyParam>();
    flag.propertyKey = "VIBRATION_ON";
    flag.propertyValue = true;

    // Bound by the names content uses.
    Mirvalen::Events::Event event;
    // The first entry spells out its pair type, which fixes the element type of the list; the
    // second entry's braces and its pointer to a different component class then convert to it.
    for (auto [method, param] : {std::pair<const char*, Mirvalen::Events::EventParameterComponent*>{"SetStringProperty", &text},
                                 {"SetBoolProperty", &flag}}) {
        Mirvalen::Events::EventAction action;
        action.classType = "Mirvalen.Data.DataCommands";
        action.classMethod = method;
        action.parameterType = Mirvalen::Events::ParameterType::Component;
        // The component is passed by address, so the objects created above have to stay alive
        // until the event has executed.
        action.parameters.parametersComponent = param;
        event.actions.push_back(action);
    }
    // Initialized only once both actions are in the list, and before the single Execute that runs
    // them.
    event.Initialize();
    event.Execute();

    const auto data = Mirvalen::Core::Data();
    EXPECT_EQ(data->GetProperty<std::string>("greeting")->Value(), "hello");
    EXPECT_TRUE(data->GetProperty<bool>("VIBRATION_ON")->Value());
}

} // namespace
} // namespace Rovanta::Testing
