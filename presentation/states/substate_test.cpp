/*
 * Drives the state service through entering, leaving, aborting, preloading and unloading
 * substates, and checks the stack, the callbacks and the loaded scenes. Requests do not finish at
 * once, so the tests settle the service before they look at what an entry or a switch did. Leave
 * takes effect within the call, and its results are checked directly. The last tests cover a
 * substate without a live machine and a plain state that exits to idle.
 */
#include <gtest/gtest.h>

#include "presentation/states/state_service_test_support.h"

namespace Mirvalen::States {
namespace {

using Platform::LogType;
using TestSupport::Journal;
using TestSupport::StateServiceTest;

class SubstateTest : public StateServiceTest {
protected:
    SubstateTest()
    {
        // The shared configuration is changed before any test starts the service: "pause" stays
        // loaded throughout, while "shop" is kept only as long as "b" is current.
        node->subStates[0].preloadOnApplicationStart = true;  // "pause"
        node->states[1].substatesConfig = {{"shop"}};         // "b" keeps "shop"
    }
};

TEST_F(SubstateTest, EnterAndLeaveCallTheCallbackOnceAndReactivateTheStateBeneath)
{
    StartAndSettle();
    int calls = 0;
    Service().EnterSubstate("shop", [&](ISubState* left) {
        ++calls;
        EXPECT_EQ(left->Identifier(), "shop");
    });
    Settle();
    EXPECT_EQ(StackIds(), (std::vector<std::string>{"a", "shop"}));
    EXPECT_EQ(Service().Active()->Identifier(), "shop");
    EXPECT_EQ(Service().CurrentState()->Identifier(), "a");
    EXPECT_TRUE(IsLoaded("S1"));

    // The active entry may be a plain state, so the cast also proves that the substate is on top.
    auto* shop = dynamic_cast<SubState*>(Service().Active());
    ASSERT_NE(shop, nullptr);
    shop->Leave();
    shop->Leave();  // a second leave finds it gone and calls nothing again
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});
    EXPECT_EQ(Service().Active()->Identifier(), "a");
    EXPECT_TRUE(IsLoaded("S1"));  // leaving keeps the instance and its scenes
}

TEST_F(SubstateTest, AbortedSubstateCallbackDoesNotFireAtALaterLeave)
{
    node->initialState = "b";
    StartAndSettle();
    int firstCalls = 0;
    int secondCalls = 0;
    Service().EnterSubstate("shop", [&](ISubState*) { ++firstCalls; });
    Settle();
    // Switching to the state that is already current still counts as a switch and aborts the
    // stack.
    Service().SwitchState("b");  // aborts "shop", which "b" keeps
    Settle();
    EXPECT_EQ(StackIds(), std::vector<std::string>{"b"});
    EXPECT_EQ(firstCalls, 0);

    // "b" keeps "shop" across the switch, so a subscription left over from the first entry could
    // still fire here. The counts of 0 and 1 show that the abort dropped it.
    Service().EnterSubstate("shop", [&](ISubState*) { ++secondCalls; });
    Settle();
    dynamic_cast<SubState*>(Service().Active())->Leave();
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(SubstateTest, PreloadedAndKeptSubstatesSurviveASwitchOthersUnload)
{
    StartAndSettle();
    EXPECT_TRUE(IsLoaded("P1"));  // preloaded with the first state, not entered
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});

    // Nothing enters "shop" in this test; being listed by "b" is enough to load S1. Going back to
    // "a" removes that reason, so S1 is unloaded while P1 stays.
    Service().SwitchState("b");
    Settle();
    EXPECT_TRUE(IsLoaded("P1"));
    EXPECT_TRUE(IsLoaded("S1"));  // listed by "b"

    Journal().clear();
    Service().SwitchState("a");
    Settle();
    EXPECT_TRUE(IsLoaded("P1"));
    EXPECT_FALSE(IsLoaded("S1"));
    EXPECT_TRUE(log.Contains(LogType::Info, "Unloading substate 'shop'"));
    EXPECT_FALSE(log.Contains(LogType::Info, "Unloading substate 'pause'"));
}

TEST_F(SubstateTest, SwitchAbortsSubstatesOnTheStack)
{
    StartAndSettle();
    Service().EnterSubstate("pause");
    Settle();
    Journal().clear();
    Service().SwitchState("b");
    Settle();
    // The abort must come before the exit, and each must happen once; the filter hides the other
    // journal entries.
    EXPECT_EQ(Filtered({"aborted", "exited:pause"}), (std::vector<std::string>{"aborted:pause", "exited:pause"}));
    EXPECT_EQ(StackIds(), std::vector<std::string>{"b"});
}

TEST_F(SubstateTest, SubstateEnteredUnderActivityOverlayWaitsBeneathIt)
{
    StartAndSettle();
    Service().EnterSubstate("busy");
    Settle();
    // A back request goes to the top of the stack, where the busy overlay absorbs it.
    Service().ProcessBackRequest();
    EXPECT_TRUE(log.Contains(LogType::Info, "ActivitySubstate blocking back requests during activity"));

    Service().EnterSubstate("shop");
    Settle();
    // "shop" was entered last but is placed under "busy", so the overlay goes on blocking input
    // until it leaves.
    EXPECT_EQ(StackIds(), (std::vector<std::string>{"a", "shop", "busy"}));
    EXPECT_EQ(Service().Active()->Identifier(), "busy");

    dynamic_cast<SubState*>(Service().Active())->Leave();
    EXPECT_EQ(Service().Active()->Identifier(), "shop");
}

TEST_F(SubstateTest, UnloadSubstateReleasesItsScenes)
{
    StartAndSettle();
    Service().EnterSubstate("shop");
    Settle();
    // Leaving alone keeps the scenes loaded, so the explicit unload is what has to release S1.
    dynamic_cast<SubState*>(Service().Active())->Leave();
    Service().UnloadSubstate("shop");
    Settle();
    Frames(10);
    EXPECT_FALSE(IsLoaded("S1"));
    EXPECT_TRUE(IsLoaded("A1"));
}

TEST_F(SubstateTest, LeaveOnASubstateNeverEnteredOnlyRaisesWillLeave)
{
    // Built directly rather than entered, so its link to a machine is still empty.
    TestSupport::ShopSubstate loose;
    int willLeave = 0;
    loose.WillLeave().Add([&](ISubState*) { ++willLeave; });
    loose.Leave();
    EXPECT_EQ(willLeave, 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "This substate was not initialised yet, but Leave was called!"));
}

TEST_F(SubstateTest, LeaveAfterTheMachineIsGoneOnlyRaisesWillLeave)
{
    StartAndSettle();
    const auto shop = Service().EnterSubstate<TestSupport::ShopSubstate>();
    Settle();
    ASSERT_NE(shop, nullptr);
    // Destroying the service empties the weak link inside the substate, which the test still
    // holds. Leave then takes the same error path as for a substate that was never entered.
    service.reset();
    int willLeave = 0;
    shop->WillLeave().Add([&](ISubState*) { ++willLeave; });
    shop->Leave();
    EXPECT_EQ(willLeave, 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "This substate was not initialised yet, but Leave was called!"));
}

TEST_F(SubstateTest, ExitCurrentStateFromASinglePlainStateGoesIdle)
{
    StartAndSettle();
    Service().ExitCurrentState();
    Settle();
    // With no state beneath to return to, the machine's own idle state takes the place of "a", and
    // the scenes of "a" are released.
    EXPECT_EQ(StackIds(), std::vector<std::string>{"CoreIdle"});
    EXPECT_FALSE(IsLoaded("A1"));
}

} // namespace
} // namespace Mirvalen::States
