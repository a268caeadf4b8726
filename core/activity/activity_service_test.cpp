// The activity service without a state machine: the window alone shows the activity, nested callers share it, and
// the exit-without-entry error follows the error policy. (With the state machine: the states' activity tests.)
#include "core/activity/activity_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/activity/register_activity_types.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "core/services/service_attributes.h"
#include "core/smart_property_interfaces.h"
#include "testing/framework/clean_framework.h"
#include "testing/framework/fake_activity_windows.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

using FakeWindows = Testing::FakeActivityWindows;

// Each test calls Start itself, because it chooses there whether a window service exists. The
// callbacks made by Record add to `results` in the order they are answered, so comparing the whole
// vector checks both the outcomes and their order.
class ActivityServiceTest : public Testing::FrameworkTest {
protected:
    ActivityServiceTest()
    {
        RegisterServiceTypes(Registry());
        RegisterActivityTypes(Registry());
    }
    // The error policy is static state that outlives the fixture, and one test switches it to
    // throwing. Resetting it here keeps that from reaching the next test, even when a test ends
    // early.
    ~ActivityServiceTest() override { Exceptions::Reset(); }

    // Starts the framework with the window service (or without any) and the activity service, no state machine.
    void Start(bool withWindows)
    {
        if (withWindows) {
            // Registered before Core::Initialize so that the start-up finds the fake. The empty
            // requirement list lets it start without any other service.
            Registry()
                .Class<FakeWindows>("Mirvalen.UI.UIService", "Tests")
                .Base<CoreService>()
                .Implements<UI::IUIService>()
                .Attribute(RequiredServicesAttribute{{}});
        }
        directory.Write(Platform::Application::ResourcesPath() / "Core/config.json",
                        R"({"diagnostics": {"throwExceptions": false}})");
        Core::Initialize();
        // Start-up may need several frames. The limit of ten turns a start-up that never completes
        // into a failed assertion instead of an endless loop.
        for (int i = 0; i < 10 && !Core::IsInitialized(); ++i) Frame();
        ASSERT_TRUE(Core::IsInitialized());
        activity = Core::Activity();
        ASSERT_NE(activity, nullptr);
        // Null after Start(false), since nothing then implements the window interface.
        windows = Core::GetService<UI::IUIService>();
    }
    // Valid only after Start(true): the pointer is null without a window service, and the
    // reference cast throws std::bad_cast for any other implementation.
    FakeWindows& Windows() { return dynamic_cast<FakeWindows&>(*windows); }

    // A callback that records its result under a name.
    IActivityService::Callback Record(std::string name)
    {
        // Captures the fixture by pointer, so the callback must not run after the test has ended.
        // Record("exit1") answered with true adds "exit1:true".
        return [this, name](bool result) { results.push_back(name + ":" + (result ? "true" : "false")); };
    }

    Testing::LogCapture log;
    std::shared_ptr<IActivityService> activity;
    std::shared_ptr<UI::IUIService> windows;
    std::vector<std::string> results;
};

// The start order is read from the registered attributes, not observed: the after list only orders
// services, while the required list would demand that they exist.
TEST_F(ActivityServiceTest, IsTheConfiguredServiceBehindCoreAndStartsAfterTheStateAndWindowServices)
{
    Start(true);
    EXPECT_EQ(Core::GetService<IActivityService>(), activity);
    const auto* type = Registry().Find("Mirvalen.ActivityService");
    ASSERT_NE(type, nullptr);
    const auto* after = type->Attributes().Get<InitializeAfterServicesAttribute>();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->ServicesTypeNames, (std::vector<std::string>{"Mirvalen.Logging.ILoggerConfiguratorService",
                                                                   "Mirvalen.States.IStateService",
                                                                   "Mirvalen.UI.IUIService"}));
    const auto* required = type->Attributes().Get<RequiredServicesAttribute>();
    ASSERT_NE(required, nullptr);
    // The empty list is what allows Start(false) to bring the service up without windows.
    EXPECT_TRUE(required->RequiredServicesTypeNames.empty());
}

TEST_F(ActivityServiceTest, NestedCallersShareOneWindowUntilTheLastExit)
{
    Start(true);
    // With `immediate` off, the fake holds back the outcome of a show or hide until Finish, so the
    // test can look at the state in between.
    Windows().immediate = false;
    activity->Enter(Record("enter1"));
    activity->Enter(Record("enter2"));
    EXPECT_TRUE(results.empty()) << "a nested entry waits for the first one";
    Windows().Finish();
    EXPECT_EQ(results, (std::vector<std::string>{"enter1:true", "enter2:true"}));
    // The third entry raises the count to 3. No second Finish is needed, because the window is
    // already shown.
    activity->Enter(Record("enter3"));
    EXPECT_EQ(results.back(), "enter3:true") << "answered at once once the first entry has finished";

    activity->Exit(Record("exit1"));
    activity->Exit(Record("exit2"));
    // Two exits take the count from 3 to 1, so the activity is still entered and no hide has been
    // requested.
    EXPECT_TRUE(activity->IsEntered());
    EXPECT_EQ(Windows().calls, (std::vector<std::string>{"show"})) << "the window stays";
    // This exit takes the count to 0 and so starts the hide. Its own `false` decides the
    // transition, hence "hideNow", although the first entry used the default.
    activity->Exit(false, Record("exit3"));
    EXPECT_EQ(Windows().calls.back(), "hideNow");
    // IsEntered follows the count and not the window: it is already false while the hide is still
    // pending.
    EXPECT_FALSE(activity->IsEntered());
    // The three results are those of the entries. The callbacks of the two earlier exits are kept
    // as well, and the finished hide answers all three in call order.
    EXPECT_EQ(results.size(), 3u) << "the exits wait for the hide";
    Windows().Finish();
    EXPECT_EQ(results, (std::vector<std::string>{"enter1:true", "enter2:true", "enter3:true", "exit1:true",
                                                 "exit2:true", "exit3:true"}));
    EXPECT_FALSE(Windows().visible);
}

TEST_F(ActivityServiceTest, WindowThatFailsToShowCancelsTheEntry)
{
    Start(true);
    Windows().immediate = false;
    activity->Enter(false, Record("enter"));
    Windows().Finish(false);
    EXPECT_EQ(results, (std::vector<std::string>{"enter:false"}));
    // A failed show is not followed by a hide request: "showNow" remains the only call.
    EXPECT_EQ(Windows().calls, (std::vector<std::string>{"showNow"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Something is interfering with ActivityWindow"));
}

TEST_F(ActivityServiceTest, WithoutWindowServiceEntryAndExitReportSuccess)
{
    Start(false);
    EXPECT_EQ(windows, nullptr);
    activity->Enter(Record("enter"));
    activity->Exit(Record("exit"));
    // No frame runs between the calls and this check, so both callbacks must have been answered
    // before Enter and Exit returned.
    EXPECT_EQ(results, (std::vector<std::string>{"enter:true", "exit:true"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info,
                             "Activity cannot show ActivityWindow. Reporting successful show anyways."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info,
                             "Activity cannot hide ActivityWindow. Reporting successful hide anyways."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Activity finish entering with result 'True'"));
}

TEST_F(ActivityServiceTest, ExitWithoutEntryFollowsTheErrorPolicy)
{
    Start(true);
    Exceptions::Initialize(std::shared_ptr<ISmartProperty>()); // thrown
    // Caught by hand so that the message can be compared as well as the type.
    try {
        activity->Exit(Record("thrown"));
        ADD_FAILURE() << "an exit without entry raises";
    } catch (const InvalidOperationException& error) {
        EXPECT_EQ(std::string(error.what()), "Trying to exit Activity when it was not entered");
    }
    // The callback is answered with false before the exception leaves Exit, so a caller waiting on
    // it gets a result under the throwing policy too.
    EXPECT_EQ(results, (std::vector<std::string>{"thrown:false"}));

    Exceptions::Reset(); // reported only: the exit goes on as a last exit
    activity->Exit(Record("reported"));
    // True although nothing was entered: once the error is only reported, the exit runs through
    // the hide like any other last exit.
    EXPECT_EQ(results.back(), "reported:true");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Semaphore exception: Value is 0 when trying to release"));
}

} // namespace
} // namespace Mirvalen
