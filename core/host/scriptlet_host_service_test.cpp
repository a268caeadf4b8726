/*
 * Drives the host service through a started framework and an engine stepped in quarter-second
 * frames. Tests start the framework, hand steplets, delayed calls or worker tasks to the host,
 * step some frames and compare what ran with what was expected. Because the time step is fixed,
 * each delay maps to an exact frame number. Several tests then stop the framework and go on using
 * the engine or the service, to show that nothing is started or forwarded any more.
 */
#include "core/host/scriptlet_host_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/host/framework_frame_hooks.h"
#include "core/host/host_scriptlet.h"
#include "core/host/register_host_types.h"
#include "core/services/core_test_fixture.h"
#include "core/utility/worker.h"
#include "testing/engine_fixture.h"

namespace Mirvalen::Testing {
namespace {

using Platform::RoutineHandle;
using Vantle::CallbackKey;

// Frames of a quarter second: delays add up without rounding.
constexpr double Frame = 0.25;

class HostTest : public CoreTest {
protected:
    HostTest()
    {
        Vantle::RegisterHostTypes(Registry());
        // One frame passes before any test body, so the current frame's delta time is already a
        // quarter second when a delayed call first reads it.
        pump.Frame(Frame);
    }
    void StartFramework()
    {
        bool started = false;
        Core::Initialize([&](bool ok) { started = ok; });
        ASSERT_TRUE(started);
        host = Core::ScriptletHost();
        ASSERT_NE(host, nullptr);
    }
    void Frames(int count) { pump.Frames(count, Frame); }

    ::Testing::FramePump pump;
    // Built from the pump's engine, so it has to be declared after pump; it is also destroyed
    // before it.
    Vantle::FrameworkFrameHooks hooks{pump.Engine()};
    std::shared_ptr<Vantle::IScriptletHostService> host;
};

// The first count happens inside the start, before any frame passes. With until = 3 it counts 1 at
// the start, 2 and 3 in the next two frames, and ends in the third.
Platform::Routine CountFrames(std::shared_ptr<int> frames, int until)
{
    while (*frames < until) {
        ++*frames;
        co_await Platform::NextFrame{};
    }
}

TEST_F(HostTest, StartCreatesOneSurvivingHostObjectAndStopDestroysIt)
{
    StartFramework();
    auto found = Platform::FindObjectsOfType<Vantle::HostScriptlet>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->GetGameObject().Name(), "ScriptletHost");
    EXPECT_NE(PolledStepletHost::Current(), nullptr);

    Core::Deinitialize();
    // The stop only marks the object for destruction; it is gone once this frame ends.
    Frames(1);
    EXPECT_TRUE(Platform::FindObjectsOfType<Vantle::HostScriptlet>().empty());
    EXPECT_EQ(PolledStepletHost::Current(), nullptr);
}

TEST_F(HostTest, DelayedCallsFireByTheirClock)
{
    struct Case {
        const char* name;
        bool realtime;
        float timeScale;
        float delay;
        int firesInFrame;  // 0: not within 12 frames
    };
    // A call adds its first share in its own frame and fires in the frame after the share reaches
    // 1. For one second that is 0.25 at the call, then 0.5, 0.75 and 1.0 in frames 1 to 3, so it
    // fires in frame 4. At half speed each share is 0.125, which gives frame 8.
    const Case cases[] = {
        {"zero delay fires in the next frame", false, 1.0f, 0.0f, 1},
        {"negative delay fires in the next frame", false, 1.0f, -3.0f, 1},
        {"one second of scaled time", false, 1.0f, 1.0f, 4},
        {"the frame of the call counts", false, 1.0f, 0.25f, 1},
        {"half speed takes twice as long", false, 0.5f, 1.0f, 8},
        {"time scale zero holds a scaled call", false, 0.0f, 1.0f, 0},
        {"time scale zero leaves a real-time call", true, 0.0f, 1.0f, 4},
    };
    StartFramework();
    for (const Case& c : cases) {
        Platform::Time::SetTimeScale(c.timeScale);
        // The new scale needs a frame to reach the delta time; otherwise the call's first share
        // would still use the previous case's scale.
        Frames(1);
        int firedAt = 0;
        int frame = 0;
        // Reads frame by reference when it fires, so it stores the number of the frame being run
        // by the loop below.
        auto callback = [&] { firedAt = frame; };
        if (c.realtime) {
            host->InvokeAfterRealtime({this, c.name}, callback, c.delay);
        } else {
            host->InvokeAfter({this, c.name}, callback, c.delay);
        }
        EXPECT_EQ(firedAt, 0) << c.name << ": never in the frame of the call";
        for (frame = 1; frame <= 12 && firedAt == 0; ++frame) Frames(1);
        EXPECT_EQ(firedAt, c.firesInFrame) << c.name;
        // A held call must not outlive this pass: its callback refers to locals of the loop body
        // and would fire once a later case raises the time scale.
        if (firedAt == 0) host->CancelInvokeAfter({this, c.name});
    }
    // The time scale is global to the engine and is put back for whatever runs next.
    Platform::Time::SetTimeScale(1.0f);
}

TEST_F(HostTest, SameKeyTwiceFiresTwiceAndTheLaterStaysCancellableAfterTheFirstFires)
{
    StartFramework();
    int calls = 0;
    const CallbackKey key{this, "Tick"};
    host->InvokeAfter(key, [&] { ++calls; }, 0.5f);
    // Takes over the key's entry but leaves the first call's routine running. When the first ends
    // in frame 2, its id no longer matches the entry, so the entry stays and the cancel below
    // finds the second call.
    host->InvokeAfter(key, [&] { ++calls; }, 1.5f);
    Frames(2);
    EXPECT_EQ(calls, 1);
    host->CancelInvokeAfter(key);
    // Ten frames in all are 2.5 seconds, well past the 1.5 second delay.
    Frames(8);
    EXPECT_EQ(calls, 1) << "the second call was cancelled";
    EXPECT_EQ(log.Count(Platform::LogType::Warning), 0u);

    // The key has no entry left, so this cancel warns; the warning count is checked before it for
    // that reason.
    host->CancelInvokeAfter(key);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "Could not find delegate. Impossible to cancel invokation."));
}

TEST_F(HostTest, BothCallsOfAKeyRunWhenNeitherIsCancelled)
{
    StartFramework();
    std::vector<int> fired;
    const CallbackKey key{this, "Tick"};
    host->InvokeAfter(key, [&] { fired.push_back(1); }, 0.25f);
    host->InvokeAfter(key, [&] { fired.push_back(2); }, 0.5f);
    Frames(4);
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
}

TEST_F(HostTest, StepletCallbackGetsTheStartedHandleOnlyWhenTheStepletEndsByItself)
{
    StartFramework();
    auto frames = std::make_shared<int>(0);
    RoutineHandle reported;
    int calls = 0;
    // Both the returned and the reported handle name the wrapper around the steplet, which is why
    // they compare equal.
    const RoutineHandle started = host->StartSteplet(CountFrames(frames, 3), [&](const RoutineHandle& handle) {
        reported = handle;
        ++calls;
    });
    ASSERT_TRUE(started.IsRunning());
    Frames(4);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reported == started);
    EXPECT_FALSE(started.IsRunning());

    auto stoppedFrames = std::make_shared<int>(0);
    // The limit of 100 is far beyond the frames run here, so only the stop can end this one.
    const RoutineHandle stopped = host->StartSteplet(CountFrames(stoppedFrames, 100), [&](const RoutineHandle&) {
        ++calls;
    });
    Frames(1);
    host->StopSteplet(stopped);
    const int counted = *stoppedFrames;
    Frames(3);
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_EQ(*stoppedFrames, counted) << "the wrapped steplet stopped with its wrapper";
    EXPECT_EQ(calls, 1) << "a stopped steplet never reports";
}

TEST_F(HostTest, AStoppedHostStartsNothing)
{
    StartFramework();
    auto service = host;
    Core::Deinitialize();
    auto frames = std::make_shared<int>(0);
    // A routine's body does not run until it is started, so a refused one leaves the frame count
    // at 0.
    EXPECT_FALSE(service->StartSteplet(CountFrames(frames, 3)).IsRunning());
    EXPECT_FALSE(service->StartSteplet(CountFrames(frames, 3), [](const RoutineHandle&) {}).IsRunning());
    int calls = 0;
    service->InvokeAfter({this, "Late"}, [&] { ++calls; }, 0.0f);
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(*frames, 0);
}

TEST_F(HostTest, ThreadQueuedCallbacksRunAfterTheUpdateEventAndSurviveAFailingHandler)
{
    StartFramework();
    std::vector<std::string> order;
    host->Update().Add([&] { order.push_back("update"); });
    host->Update().Add([] { throw std::runtime_error("handler broke"); });
    std::thread worker([&] { Utility::ThreadUtility::ExecuteOnMainThread([&] { order.push_back("queued"); }); });
    // Joining first guarantees that the callback is queued before the frame begins. The worker
    // only queues it; order is touched by the main thread alone, so it needs no lock.
    worker.join();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "queued"}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "handler broke"));
}

TEST_F(HostTest, ThreadQueuedCallbacksRunBeforeAnyHostExists)
{
    // The framework is not started in this test, so there is no host whose update could run the
    // queue.
    std::atomic<bool> ran{false};
    std::thread worker([&] { Utility::ThreadUtility::ExecuteOnMainThread([&] { ran = true; }); });
    worker.join();
    Frames(1);
    EXPECT_TRUE(ran.load());
}

TEST_F(HostTest, ApplicationEventsAreForwardedWhileTheHostRuns)
{
    StartFramework();
    std::vector<std::string> seen;
    host->ApplicationPause().Add([&](bool paused) { seen.push_back(paused ? "pause" : "resume"); });
    host->ApplicationFocus().Add([&](bool focus) { seen.push_back(focus ? "focus" : "blur"); });
    host->LateUpdate().Add([&] { seen.push_back("late"); });
    pump.Engine().SetPaused(true);
    pump.Engine().SetFocus(false);
    Frames(1);
    // The stop drops the relays, so the resume and the second frame's late update add nothing.
    Core::Deinitialize();
    pump.Engine().SetPaused(false);
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "late"}));
}

// A show or hide of a named window, recorded into a journal.
class WindowTask : public WorkerTask {
public:
    WindowTask(std::string action, std::string window, std::vector<std::string>& journal)
        : action(std::move(action)), window(std::move(window)), journal(journal)
    {
    }
    void Execute() override
    {
        WorkerTask::Execute();
        journal.push_back(action + " " + window);
    }
    bool WouldCancel(const WorkerTask& earlier) const override
    {
        // The cast relies on the worker holding WindowTask objects only.
        const auto& other = static_cast<const WindowTask&>(earlier);
        // Works in one direction: a hide cancels an earlier show of its window, but a show does
        // not cancel an earlier hide.
        return action == "hide" && other.action == "show" && other.window == window;
    }
    bool IsTheSameAs(const WorkerTask& other) const override
    {
        const auto& task = static_cast<const WindowTask&>(other);
        return task.action == action && task.window == window;
    }

    std::string action;
    std::string window;
    // Held by reference, so the journal must outlive its tasks; the test declares it before the
    // worker.
    std::vector<std::string>& journal;
};

TEST_F(HostTest, WorkerOnTheRealHostCancelsOutAndCollapsesWaitingTasks)
{
    StartFramework();
    std::vector<std::string> journal;
    Worker<WindowTask> worker;
    auto task = [&](const char* action, const char* window) {
        return std::make_shared<WindowTask>(action, window, journal);
    };
    auto running = task("show", "Menu");
    // Starts at once and keeps the others waiting until its Success. Meanwhile the second "show A"
    // collapses into the first, which keeps its place ahead of B, and "hide W" cancels out with
    // "show W". A is not reported as successful, so B is still waiting at the end.
    worker.RegisterTask(running);
    worker.RegisterTask(task("show", "A"));
    worker.RegisterTask(task("show", "B"));
    worker.RegisterTask(task("show", "A"));
    worker.RegisterTask(task("show", "W"));
    worker.RegisterTask(task("hide", "W"));
    EXPECT_EQ(journal, std::vector<std::string>{"show Menu"});
    Frames(1);
    running->Success();
    Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"show Menu", "show A"}));
}

} // namespace
} // namespace Mirvalen::Testing
