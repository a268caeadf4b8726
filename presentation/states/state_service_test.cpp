/*
 * Drives a state machine over recording test states and empty scenes, and checks what it does on
 * start-up, switch, reload, refusal, failure and shutdown. An accepted switch spans frames: the
 * call returns while the machine is still switching, so expectations placed before Settle see it
 * midway and those after Settle see the result. States, scene loads and service events write into
 * one shared journal, which tests clear after start-up to look at their own request alone. The
 * service is built from the configuration node on the first Service call, so a test that needs
 * another configuration edits the node before that.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "presentation/states/state_service_test_support.h"

namespace Mirvalen::States {
namespace {

using Platform::LogType;
using TestSupport::Journal;
using TestSupport::StateServiceTest;

TEST_F(StateServiceTest, StartUpEntersInitialStateAndReportsProgressToExactlyOne)
{
    StartAndSettle();

    EXPECT_EQ(Service().CurrentState()->Identifier(), "a");
    EXPECT_EQ(Service().Active(), Service().CurrentState());
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});
    EXPECT_TRUE(IsLoaded("A1"));
    EXPECT_TRUE(IsLoaded("Shared"));
    EXPECT_EQ(Engine().Scenes().GetActiveScene().Name(), "A1");
    // An empty list also counts as sorted, so this check has to come first. Equal neighbours pass
    // the next one, while a step back such as 0.5 to 0.4 fails.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Captured inside the completion handler, so the full value has to be reported before the
    // completion event, not after it.
    EXPECT_EQ(progressAtCompletion, 1.0f);
    EXPECT_EQ(completed, 1);
    // The last report was 1, yet the getter reads 0 once the machine is at rest.
    EXPECT_EQ(Service().Progress(), 0.0f);
}

TEST_F(StateServiceTest, SwitchKeepsSharedScenesAndRaisesEventsInOrder)
{
    StartAndSettle();
    Journal().clear();
    progress.clear();
    bool called = false;
    Service().SwitchState("b", [&](IState* state) {
        called = true;
        Journal().push_back("callback:" + state->Identifier());
    });
    // No frame has run yet: the switch is marked as running, and the transition state is active,
    // before SwitchState returns.
    EXPECT_TRUE(Service().IsSwitchingState());
    EXPECT_EQ(Service().Active()->Identifier(), "CoreTransition");
    Settle();

    EXPECT_TRUE(called);
    EXPECT_FALSE(IsLoaded("A1"));
    EXPECT_TRUE(IsLoaded("Shared"));
    EXPECT_TRUE(IsLoaded("B1"));
    // b is created when the request is made; a is destroyed (not reused) once its scenes are released.
    auto journal = Filtered({"willChange", "deactivated", "exited", "scene+", "unloaded", "destroyed", "stateWasLoaded",
                             "loaded", "changed", "entered", "activated", "callback", "created"});
    const std::vector<std::string> actual(journal.begin(), journal.end());
    // State a lists A1 and Shared, b lists Shared and B1, so B1 is the one scene left to load and
    // Shared gives no entry. The caller's callback comes last, when b is already activated.
    EXPECT_EQ(actual, (std::vector<std::string>{"created:b", "willChange:a>b", "deactivated:a", "exited:a",
                                                "destroyed:a", "scene+:B1", "unloaded:a", "stateWasLoaded", "loaded:b",
                                                "changed:a>b", "entered:b", "activated:b", "callback:b"}));
    // The progress list was cleared above, so a completion without a new report would have stored
    // -1 here.
    EXPECT_EQ(progressAtCompletion, 1.0f);
}

TEST_F(StateServiceTest, ScenesLoadInListOrder)
{
    StartAndSettle();
    Journal().clear();
    Service().SwitchState("order");
    Settle();
    // The scenes are listed against the alphabet, so loading them sorted by name would give Y, Z
    // and fail.
    EXPECT_EQ(Filtered({"scene+"}), (std::vector<std::string>{"scene+:Z", "scene+:Y"}));
}

TEST_F(StateServiceTest, ReloadReleasesAndLoadsEverySceneAgain)
{
    StartAndSettle();
    Journal().clear();
    bool reloaded = false;
    Service().ReloadCurrentState(LoadingWindowBehaviour::Default, [&] { reloaded = true; });
    Settle();
    EXPECT_TRUE(reloaded);
    // Shared appears here although the state stays the same: a reload keeps no scene, unlike the
    // switch from a to b.
    EXPECT_EQ(Filtered({"scene+"}), (std::vector<std::string>{"scene+:A1", "scene+:Shared"}));
    EXPECT_EQ(Service().CurrentState()->Identifier(), "a");
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});
}

TEST_F(StateServiceTest, RefusedRequestsLogAndChangeNothing)
{
    // One refused request with the error it must log. With whileSwitching set, a switch to b is
    // already under way when the request is made.
    struct Case {
        const char* name;
        std::function<void(StateService&)> request;
        const char* message;
        bool whileSwitching;
    };
    // The last cases differ in where the lookup fails: rock names a registered type that is no
    // State, ghost names a type that was not registered, and pause exists, but only in the list of
    // substates.
    const std::vector<Case> cases{
        {"switch while switching", [](StateService& s) { s.SwitchState("a"); },
         "Can't switch state to 'a', because is currently in state switching progress", true},
        {"reload while switching", [](StateService& s) { s.ReloadCurrentState(); },
         "Can't switch state, because is currently in state switching progress", true},
        {"idle while switching", [](StateService& s) { s.SwitchToIdleState(); },
         "Can't switch state to IdleState, because is currently in state switching progress", true},
        {"substate while switching", [](StateService& s) { s.EnterSubstate("pause"); },
         "Can't enter substate, because is currently in state switching progress", true},
        {"empty key", [](StateService& s) { s.SwitchState(""); },
         "Requested state instance, but the state key can't be empty!", false},
        {"unknown state", [](StateService& s) { s.SwitchState("nowhere"); },
         "Can't find state with key in StateConfig ('nowhere')", false},
        {"type not a state", [](StateService& s) { s.SwitchState("rock"); },
         "Can't create state instance of type: 'Test.NotAState'! The type can't be casted to State!", false},
        {"unknown type", [](StateService& s) { s.SwitchState("ghost"); },
         "Can't create state instance of type: 'Test.Missing'", false},
        {"substate key as plain state", [](StateService& s) { s.SwitchState("pause"); },
         "Can't find state with key in StateConfig ('pause')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the machine of the previous case, so the next Service call builds a new one and no
        // case inherits a state or a running switch.
        service.reset();
        StartAndSettle();
        if (c.whileSwitching) {
            Service().SwitchState("b");
            ASSERT_TRUE(Service().IsSwitchingState());
        }
        // Taken after the switch to b has begun where the case asks for it, so the comparison
        // below is with the machine midway, not with its resting state.
        const auto stack = StackIds();
        IState* active = Service().Active();
        Journal().clear();
        log.Clear();

        c.request(Service());

        EXPECT_TRUE(log.Contains(LogType::Error, c.message));
        EXPECT_EQ(StackIds(), stack);
        EXPECT_EQ(Service().Active(), active);
        EXPECT_TRUE(Filtered({"created"}).empty());
        Settle();
        // A refusal must not disturb a switch in progress: it still ends in b, while an idle
        // machine stays in a.
        EXPECT_EQ(Service().CurrentState()->Identifier(), c.whileSwitching ? "b" : "a");
    }
}

TEST_F(StateServiceTest, SecondStartUpWarnsAndChangesNothing)
{
    StartAndSettle();
    log.Clear();
    Service().StartUp();
    EXPECT_TRUE(log.Contains(LogType::Warning, "States Service already started. Redundant StartUp call."));
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});
}

TEST_F(StateServiceTest, WithoutInitialStateTheMachineIdlesAndKeepsRequiredScenes)
{
    node->initialState.clear();
    std::vector<std::string> events;
    // Both handlers are added before StartUp because this start finishes inside the call; the
    // expectations below run no frames.
    Service().StartSucceeded().Add([&] { events.push_back("started"); });
    Service().ActiveStateChanged().Add([&](IState* last, IState* next) {
        events.push_back(last->Identifier() + ">" + next->Identifier());
    });
    Service().StartUp();

    EXPECT_TRUE(log.Contains(LogType::Warning, "The initial state key is not set in the config."));
    EXPECT_EQ(events, (std::vector<std::string>{"started", "CoreInit>CoreIdle"}));
    EXPECT_EQ(StackIds(), std::vector<std::string>{"CoreIdle"});
    EXPECT_TRUE(Service().IsStarted());
}

TEST_F(StateServiceTest, ThrowingStateHookDoesNotLeaveTheMachineSwitching)
{
    StartAndSettle();
    // The state throws one frame into its load, so the error surfaces while Settle runs frames and
    // not in this call.
    Service().SwitchState("failing");
    Settle();

    EXPECT_FALSE(Service().IsSwitchingState());
    EXPECT_TRUE(log.Contains(LogType::Error, "content missing"));
    EXPECT_EQ(Service().Active()->Identifier(), "a");
    EXPECT_EQ(Service().Progress(), 0.0f);

    // A further switch shows that the failure left nothing behind that blocks requests or stays on
    // the stack.
    Service().SwitchState("b");
    Settle();
    EXPECT_EQ(Service().CurrentState()->Identifier(), "b");
    EXPECT_EQ(StackIds(), std::vector<std::string>{"b"});
}

TEST_F(StateServiceTest, ShutDownTwiceCallsBothCallbacksOnceAndCanStartAgain)
{
    StartAndSettle();
    int first = 0;
    int second = 0;
    Service().ShutDown([&] { ++first; });
    Service().ShutDown([&] { ++second; });
    EXPECT_TRUE(log.Contains(LogType::Warning, "State machine is already shutting down. Redundant call."));
    // Neither callback may run inside the ShutDown calls; both wait for the one shutdown to
    // finish.
    EXPECT_EQ(first + second, 0);
    Settle();
    // Settle watches only the switching flag, so extra frames give the shutdown time to end and
    // would reveal a callback that runs twice.
    Frames(5);

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Service().IsStarted());
    EXPECT_FALSE(Service().IsShuttingDown());
    EXPECT_FALSE(IsLoaded("A1"));
    EXPECT_FALSE(IsLoaded("Shared"));
    EXPECT_EQ(StackIds(), std::vector<std::string>{"CoreInit"});
    // An empty callback is rejected by an exception, even though the machine is already stopped.
    EXPECT_THROW(Service().ShutDown({}), ArgumentException);

    log.Clear();
    StartAndSettle();
    EXPECT_EQ(StackIds(), std::vector<std::string>{"a"});
    Service().SwitchState("b");
    Settle();
    EXPECT_EQ(StackIds(), std::vector<std::string>{"b"});
    // The log was cleared before the restart, so this covers the second run alone; leftovers from
    // the first on the stack would show up here.
    EXPECT_FALSE(log.Contains(LogType::Error, "unexpected amount of states"));
}

TEST_F(StateServiceTest, ShutDownBeforeStartCallsBackAtOnce)
{
    int calls = 0;
    Service().ShutDown([&] { ++calls; });
    // No frame has run, so the callback was called within ShutDown itself.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(LogType::Warning, "State machine cannot be shut down while it is not started."));
}

TEST_F(StateServiceTest, LoadingWindowFollowsTheBehaviour)
{
    auto window = std::make_shared<TestSupport::FakeLoadingWindow>();
    Core::SetUI(window);
    StartAndSettle();
    // The first switch after start-up shows the window at once, without its transition.
    EXPECT_EQ(window->showsWithoutTransition, 1);
    EXPECT_EQ(window->hides, 1);

    // This switch must leave the window alone: shows stays at 0, and the hide count checked
    // further down does not grow either.
    Service().SwitchState("b", {}, LoadingWindowBehaviour::ForceDontShow);
    Settle();
    EXPECT_EQ(window->shows, 0);

    Service().SwitchState("a");
    Settle();
    EXPECT_EQ(window->shows, 1);
    // One hide from start-up, none from the switch to b and one from this switch make 2.
    EXPECT_EQ(window->hides, 2);
    EXPECT_FALSE(window->shown);

    Service().ProcessBackRequest();
    EXPECT_EQ(window->backs, 1);
    // The UI is set through a static call and outlives the fixture's own members, so the fake is
    // taken out again here.
    Core::SetUI(nullptr);
}

} // namespace
} // namespace Mirvalen::States
