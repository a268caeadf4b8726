// The activity service driving the activity substate through the real state machine, both started by Core from a
// configuration document: nested entries, back requests swallowed while the activity is on, an exit while the
// machine switches into the activity state, and the re-entry after a switch removed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/activity/register_activity_types.h"
#include "core/config/config_tools.h"
#include "core/exceptions.h"
#include "core/host/framework_frame_hooks.h"
#include "core/host/register_host_types.h"
#include "core/json/serializer/register_json_types.h"
#include "core/services/activity_service_interface.h"
#include "core/services/core.h"
#include "core/services/service_attributes.h"
#include "platform/resources/application.h"
#include "presentation/states/state_service_test_support.h"
#include "testing/framework/fake_activity_windows.h"

namespace Mirvalen::States::TestSupport {
namespace {

// Configuration for the real services. The substate's key matches `activityStateKey`, which links
// the activity service to the substate. Two plain states are declared so that a test can switch
// from "a" to "b"; both turn the loading window off, so it plays no part in the recorded calls.
constexpr const char* Document = R"({
    "diagnostics": {"throwExceptions": false},
    "activityConfig": {"activityStateKey": "activity"},
    "states": {
        "initialState": "a",
        "states": [
            {"type": "Test.StateA", "identifier": "a", "scenes": ["A1"], "showLoadingWindow": false},
            {"type": "Test.StateB", "identifier": "b", "scenes": ["B1"], "showLoadingWindow": false}
        ],
        "subStates": [{"type": "Mirvalen.ActivitySubstate", "key": "activity"}]
    }
})";

using ActivityWindows = ::Testing::FakeActivityWindows;

// A service that starts after the activity service and, before the state machine has started, enters the activity
// (and, when asked, leaves it again), as a module that shows a busy overlay during its own start would.
struct EarlyCaller {
    // Static because Core creates the service from its registered type, which leaves the test no
    // instance to hand values to. StartWithEarlyCaller sets both fields before the start.
    static inline bool exitToo = false;
    static inline std::vector<std::string>* results = nullptr;
};
class EarlyActivityService final : public CoreService {
protected:
    void OnInitialize() override
    {
        auto record = [](std::string name) {
            // Copies the name into the callback, which can run long after OnInitialize has
            // returned.
            return [name](bool result) { EarlyCaller::results->push_back(name + (result ? ":true" : ":false")); };
        };
        // Recorded first, so the tests can prove that the entry really came before the state
        // machine's start.
        EarlyCaller::results->push_back(Core::States()->IsStarted() ? "started" : "not started");
        Core::Activity()->Enter(record("enter"));
        if (EarlyCaller::exitToo) Core::Activity()->Exit(record("exit"));
    }
    void OnDeinitialize() override {}
};

class ActivitySubstateTest : public ::testing::Test {
protected:
    // Everything Core needs is in place before a test calls Start: the configuration file, the
    // registered types, the scene source and a loaded first scene. Core itself is not started
    // here, so that a test can still add a service.
    ActivitySubstateTest()
    {
        Exceptions::Reset();
        Journal().clear();
        directory.Write(Platform::Application::ResourcesPath() / ConfigTools::RelativeConfigPath, Document);
        auto& registry = framework.Registry();
        Serialization::Json::RegisterJsonTypes(registry);
        RegisterServiceTypes(registry);
        Vantle::RegisterHostTypes(registry);
        RegisterStatesTypes(registry);
        RegisterActivityTypes(registry);
        registry.Class<StateA>("Test.StateA", "Tests").Base<State>();
        registry.Class<StateB>("Test.StateB", "Tests").Base<State>();
        // The fake takes the real UI service's registered name, so the activity's window calls
        // land in its `calls` list and no real window is needed.
        registry.Class<ActivityWindows>("Mirvalen.UI.UIService", "Tests")
            .Base<CoreService>()
            .Implements<UI::IUIService>()
            .Attribute(RequiredServicesAttribute{{}});
        pump.Engine().Scenes().SetSceneSource(std::make_unique<NamedScenes>());
        pump.Engine().Scenes().LoadScene("Boot");
        pump.Frame();
    }
    ~ActivitySubstateTest() override
    {
        Exceptions::Reset();
        // The pointer refers to this fixture's `results`, which is about to go; clearing it keeps
        // a dangling pointer out of the next test.
        EarlyCaller::results = nullptr;
    }

    void Start()
    {
        Core::Initialize();
        Settle();
    }
    // Starts with a service that enters the activity while the framework starts, before the state machine has.
    void StartWithEarlyCaller(bool exitToo)
    {
        EarlyCaller::exitToo = exitToo;
        EarlyCaller::results = &results;
        // Registered before Start, since Core::Initialize is what starts the services. The "after"
        // attribute ensures that Core::Activity() is ready when this service's OnInitialize uses
        // it.
        framework.Registry()
            .Class<EarlyActivityService>("Tests.EarlyActivityService", "Tests")
            .Base<CoreService>()
            .Attribute(RequiredServicesAttribute{{}})
            .Attribute(InitializeAfterServicesAttribute{{"Mirvalen.IActivityService"}});
        Start();
    }

    void Settle()
    {
        // Runs frames until Core is initialized and no switch is under way. Core::States() is
        // asked only once Core is initialized. The limit of 200 frames makes a stuck start or
        // switch fail in the test's expectations instead of hanging the run.
        for (int i = 0; i < 200 && (!Core::IsInitialized() || Core::States()->IsSwitchingState()); ++i) pump.Frame();
        // Two more frames let work that follows the end of a switch, such as callbacks or a
        // re-entry, take place before the test looks.
        pump.Frames(2);
    }
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> ids;
        for (IState* state : Core::States()->StateStack()) ids.push_back(state->Identifier());
        return ids;
    }
    // The cast to a reference throws if the UI service is not the fake, so a wrong registration
    // shows up at once.
    ActivityWindows& Windows() { return dynamic_cast<ActivityWindows&>(*Core::GetService<UI::IUIService>()); }
    std::function<void()> Record(std::string name)
    {
        return [this, name] { results.push_back(name); };
    }
    IActivityService::Callback RecordResult(std::string name)
    {
        // Turns the answer into text, so one list checks both order and outcome:
        // RecordResult("exit") called with false adds "exit:false".
        return [this, name](bool result) { results.push_back(name + (result ? ":true" : ":false")); };
    }

    ::Testing::TemporaryDirectory directory;
    ::Testing::LogCapture log;
    std::vector<std::string> results;
    ::Testing::FramePump pump;
    // Declared after `pump` because it is built from the pump's engine; members are constructed in
    // declaration order.
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    // After the engine: the framework stops before the engine goes.
    ::Testing::CleanFramework framework;
};

// Two entries need two exits. The substate and its window stay until the second exit, and a back
// request is stopped in the meantime.
TEST_F(ActivitySubstateTest, NestedActivityHoldsTheSubstateAndSwallowsBackRequestsUntilTheLastExit)
{
    Start();
    ASSERT_TRUE(Core::IsInitialized());
    ASSERT_NE(Core::Activity(), nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a"}));

    ActivitySubstate::Enter(Record("enter1"), Record("cancel1"));
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "activity"}));
    EXPECT_EQ(results, (std::vector<std::string>{"enter1"}));
    EXPECT_TRUE(Windows().visible);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "ActivitySubstate became active over 'a'"));

    ActivitySubstate::Enter(false, Record("enter2"));
    // Checked without a Settle in between, which is what proves the answer came within the call.
    EXPECT_EQ(results.back(), "enter2") << "a nested entry is answered at once";

    Core::RequestBack();
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "ActivitySubstate blocking back requests during activity"));
    // Counts calls by name because the list already holds the "show" from the first entry.
    EXPECT_EQ(std::count(Windows().calls.begin(), Windows().calls.end(), "backHide"), 0)
        << "the back request stops at the activity substate";

    ActivitySubstate::Exit(Record("exit1"));
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "activity"})) << "one caller is still inside";
    EXPECT_TRUE(Core::Activity()->IsEntered());
    ActivitySubstate::Exit(Record("exit2"));
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(Windows().visible);
    // The first exit is answered although the substate stays, and "cancel1" never appears because
    // the first entry succeeded.
    EXPECT_EQ(results, (std::vector<std::string>{"enter1", "enter2", "exit1", "exit2"}));
    // Two entries and two exits give one "show" and one "hide": the nested pair does not touch the
    // window.
    EXPECT_EQ(Windows().calls, (std::vector<std::string>{"show", "hide"}));

    Core::RequestBack();
    EXPECT_EQ(Windows().calls.back(), "backHide") << "back requests reach the plain state again";
}

TEST_F(ActivitySubstateTest, ExitWhileSwitchingIntoTheActivityStateLeavesItOnceItIsActive)
{
    Start();
    auto activity = Core::Activity();
    activity->Enter(RecordResult("enter"));
    // Confirms that the switch is still running; otherwise the exit below would test the ordinary
    // case.
    ASSERT_TRUE(Core::States()->IsSwitchingState());
    activity->Exit(RecordResult("exit"));
    EXPECT_TRUE(results.empty()) << "the exit waits for the switch";
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a"}));
    // The exit overtakes the entry: the entry's caller is told false, though the state was being
    // switched in, and then the exit's caller is told true.
    EXPECT_EQ(results, (std::vector<std::string>{"enter:false", "exit:true"}));
    EXPECT_FALSE(activity->IsEntered());
}

TEST_F(ActivitySubstateTest, EnterDuringAWaitingExitCancelsTheExit)
{
    Start();
    auto activity = Core::Activity();
    activity->Enter(RecordResult("enter1"));
    activity->Exit(RecordResult("exit"));
    activity->Enter(RecordResult("enter2"));
    // Both answers arrive before any frame runs. The new entry calls off the waiting exit, which
    // is told false, and is itself answered true; "enter1" is still open because its switch has
    // not finished.
    EXPECT_EQ(results, (std::vector<std::string>{"exit:false", "enter2:true"}));
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "activity"}));
    // The first entry's answer comes last, once the switch into the activity state is complete.
    EXPECT_EQ(results.back(), "enter1:true");
    EXPECT_TRUE(Windows().visible);
}

TEST_F(ActivitySubstateTest, SwitchThatRemovesTheActivityStateReentersItAfterwards)
{
    Start();
    auto activity = Core::Activity();
    activity->Enter();
    Settle();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"a", "activity"}));
    // Switches the plain state underneath while the activity is still entered; no exit is asked
    // for, so the activity has to come back by itself.
    Core::States()->SwitchState("b");
    Settle();
    EXPECT_TRUE(log.Contains(Platform::LogType::Info,
                             "ActivityState exited. It will be resumed once next state is loaded."));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"b", "activity"})) << "entered again over the new state";
    EXPECT_TRUE(Windows().visible);
    // The window is first shown in the ordinary way, then hidden and shown again by the "Now"
    // calls around the switch.
    const std::vector<std::string> expected{"show", "hideNow", "showNow"};
    EXPECT_EQ(std::vector<std::string>(Windows().calls.begin(), Windows().calls.begin() + 3), expected);
    // The re-entry did not add to the count of entries: one exit is enough to leave.
    activity->Exit();
    Settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"b"}));
}

TEST_F(ActivitySubstateTest, WithoutActivityServiceEnterDoesNothing)
{
    Start();
    // Takes the services away after a normal start, so the static Enter and Exit meet a missing
    // activity service.
    Core::Reset();
    ASSERT_EQ(Core::GetService<IActivityService>(), nullptr);
    ActivitySubstate::Enter(Record("entered"), Record("cancelled"));
    ActivitySubstate::Exit(Record("exited"), Record("cancelled"));
    // Neither the success nor the cancel callbacks run, so a caller without the service gets no
    // answer at all.
    EXPECT_TRUE(results.empty());
}

TEST_F(ActivitySubstateTest, EntryBeforeTheStateMachineStartedWaitsForItsStart)
{
    StartWithEarlyCaller(false);
    ASSERT_TRUE(Core::IsInitialized());
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Activity awaiting for state machine startup."));
    // The entry made during startup is kept and answered true once the machine has started, with
    // no second call from the early service.
    EXPECT_EQ(results, (std::vector<std::string>{"not started", "enter:true"}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "activity"}));
    EXPECT_TRUE(Windows().visible);
}

TEST_F(ActivitySubstateTest, ExitBeforeTheStateMachineStartedCancelsTheEntryAndShowsNothing)
{
    StartWithEarlyCaller(true);
    ASSERT_TRUE(Core::IsInitialized());
    // The order shows that the exit ends the waiting entry first, with false, and only then
    // reports its own success.
    EXPECT_EQ(results, (std::vector<std::string>{"not started", "enter:false", "exit:true"}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"a"}));
    // An empty list is stricter than a hidden window: it also rules out a brief show and hide
    // during startup.
    EXPECT_TRUE(Windows().calls.empty());
}

} // namespace
} // namespace Mirvalen::States::TestSupport
