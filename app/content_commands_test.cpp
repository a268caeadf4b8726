// Framework commands bound to events in the shipped content, run on the game as rovanta starts it.
#include <gtest/gtest.h>

#include <string>

#include "app/launch_test_fixture.h"
#include "core/services/state_service_interface.h"
#include "platform/engine/instantiate.h"

namespace Rovanta::Testing {
namespace {

class ContentCommandsTest : public LaunchTest {};

TEST_F(ContentCommandsTest, StateSwitchBoundInATemplateSwitchesTheState)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized(); }, 5.0));
    const auto states = Mirvalen::Core::States();
    ASSERT_NE(states, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !states->IsSwitchingState(); }, 1.0));
    ASSERT_EQ(states->CurrentState()->Identifier(), "loading");

    Mirvalen::Content::ContentLoader loader(Platform::Application::DataPath());
    Platform::Instantiate(loader.LoadTemplate("Templates/Events/switch_to_level.json")->Root());
    ASSERT_TRUE(RunUntil([&] { return states->CurrentState()->Identifier() == "onLevel"; }, 1.0));

    // Well before the boot scene's own switch, which waits 2 s.
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "previous state was loading"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "[events] Switching to the level state."));
}

} // namespace
} // namespace Rovanta::Testing
