// The state commands before the framework has started: dropped with an error, never a crash.
#include "presentation/states/state_commands.h"

#include <gtest/gtest.h>

#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::States {
namespace {

class StateCommandsTest : public Testing::FrameworkTest {};

TEST_F(StateCommandsTest, WithoutAStateServiceRequestsAreLoggedAndDropped)
{
    Testing::LogCapture log;
    auto& state = Make("Play").AddComponent<StateParam>();
    state.state = "onLevel";
    auto& substate = Make("Pause").AddComponent<SubStateParam>();
    substate.subState = "pause";

    StateCommands::SwitchState(state);
    StateCommands::EnterSubstate(substate);

    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "There is no state service to switch the state to 'onLevel'."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "There is no state service to enter the substate 'pause'."));
}

} // namespace
} // namespace Mirvalen::States
