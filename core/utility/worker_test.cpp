/*
 * Drives a Worker through a fake host whose frames pass only when a test calls Frame(), so a test
 * decides when a running task is looked at again. WindowTask writes its starts, aborts and, on
 * request, drops into the fixture's journal, which the tests compare with the expected order.
 * Tasks that finish inside Execute let a whole queue run within one RegisterTask or Unlock; those
 * made with finishAtOnce false stay current until the test calls Success() and the worker steps
 * again.
 */
#include "core/utility/worker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

// A host whose frames the test steps by hand.
class FrameHost : public IPolledStepletHost {
public:
    bool StartPolledSteplet(std::function<bool()> steplet) override
    {
        steplets.push_back(std::move(steplet));
        return true;
    }
    void Frame()
    {
        // Taking the list out first keeps the loop valid when a steplet starts another one: that
        // one lands in the emptied member and waits for the next Frame().
        auto running = std::move(steplets);
        steplets.clear();
        for (auto& steplet : running) {
            if (steplet()) steplets.push_back(std::move(steplet));
        }
    }
    std::vector<std::function<bool()>> steplets;
};

// A show or hide of a named window; records what ran into a shared journal.
class WindowTask : public WorkerTask {
public:
    WindowTask(std::string action, std::string window, std::vector<std::string>& journal, bool finishAtOnce = true)
        : action(std::move(action)), window(std::move(window)), journal(journal), finishAtOnce(finishAtOnce)
    {
    }
    void Execute() override
    {
        // The base call sets Running, so it must come before Success(); the other way round the
        // worker would wait for a task that is already done.
        WorkerTask::Execute();
        journal.push_back(action + " " + window);
        if (finishAtOnce) Success();
    }
    void Abort() override
    {
        WorkerTask::Abort();
        journal.push_back("abort " + action + " " + window);
    }
    bool IsValidTask() const override { return valid; }
    // The casts hold because a Worker<WindowTask> queues no other type. The rule is one-way: a
    // hide cancels the show before it, but a show after a hide leaves both in place.
    bool WouldCancel(const WorkerTask& earlier) const override
    {
        const auto& other = static_cast<const WindowTask&>(earlier);
        return action == "hide" && other.action == "show" && other.window == window;
    }
    bool IsTheSameAs(const WorkerTask& other) const override
    {
        const auto& task = static_cast<const WindowTask&>(other);
        return task.action == action && task.window == window;
    }
    bool CollapsesAcross(const WorkerTask& between) const override
    {
        return !ownWindowOnly || static_cast<const WindowTask&>(between).window == window;
    }
    void Discarded() override
    {
        if (reportDrops) journal.push_back("dropped " + action + " " + window);
    }

    std::string action;
    std::string window;
    std::vector<std::string>& journal;
    bool finishAtOnce;
    bool valid = true;
    bool ownWindowOnly = false;
    bool reportDrops = false;
};

class WorkerTest : public ::testing::Test {
protected:
    std::shared_ptr<WindowTask> Task(const std::string& action, const std::string& window, bool finishAtOnce = true)
    {
        return std::make_shared<WindowTask>(action, window, journal, finishAtOnce);
    }

    std::shared_ptr<WindowTask> Reporting(const std::string& action, const std::string& window)
    {
        auto task = Task(action, window);
        task->ownWindowOnly = true;
        task->reportDrops = true;
        return task;
    }

    std::shared_ptr<FrameHost> host = std::make_shared<FrameHost>();
    // The resolver reads the host member at each call, so a test can clear or restore it after the
    // worker exists.
    Worker<WindowTask> worker{[this] { return host; }};
    std::vector<std::string> journal;
};

TEST_F(WorkerTest, QueuedTasksThatCancelOrRepeatAreDroppedBeforeTheyRun)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> queued;
        std::vector<std::string> ran;
    };
    // In the third case hide B cancels its neighbour show B and leaves show A. In the fourth the
    // first two cancel out before the collapse rule looks, so the last show W remains.
    const std::vector<Case> cases = {
        {{{"show", "W"}, {"hide", "W"}}, {}},
        {{{"show", "A"}, {"show", "B"}, {"show", "A"}}, {"show A"}},
        {{{"show", "A"}, {"show", "B"}, {"hide", "B"}}, {"show A"}},
        {{{"show", "W"}, {"hide", "W"}, {"show", "W"}}, {"show W"}},
        {{{"show", "A"}, {"hide", "B"}, {"show", "C"}}, {"show A", "hide B", "show C"}},
        {{{"hide", "W"}, {"show", "W"}}, {"hide W", "show W"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        journal.clear();
        // Without the lock the first task would run and finish inside its own RegisterTask, and
        // the rules would have no neighbours to compare.
        worker.Lock();
        for (const auto& [action, window] : cases[i].queued) EXPECT_TRUE(worker.RegisterTask(Task(action, window)));
        EXPECT_TRUE(journal.empty()) << "nothing runs while locked";
        worker.Unlock();
        EXPECT_EQ(journal, cases[i].ran) << "case " << i;
        EXPECT_TRUE(worker.Tasks().empty());
    }
}

// Every task the rules, a removal or a refusal take away is told so once, after the worker's lists are settled; a
// task that narrows the collapse keeps another window's request.
TEST_F(WorkerTest, DroppedTasksAreToldOnceAndANarrowedCollapseKeepsOthers)
{
    worker.Lock();
    for (auto [action, window] : std::vector<std::pair<std::string, std::string>>{
             {"show", "A"}, {"show", "B"}, {"show", "A"}, {"show", "W"}, {"hide", "W"}}) {
        worker.RegisterTask(Reporting(action, window));
    }
    worker.Unlock();
    // The W pair is dropped, in queue order, before a task starts. The two show A tasks stay, as
    // the narrowed collapse does not cross window B.
    EXPECT_EQ(journal, (std::vector<std::string>{"dropped show W", "dropped hide W", "show A", "show B", "show A"}));
    journal.clear();
    auto running = Task("show", "R", false);
    worker.RegisterTask(running);
    EXPECT_FALSE(worker.RegisterTask(Reporting("show", "R")));
    worker.RegisterTask(Reporting("show", "X"));
    worker.RemoveTask([](const std::shared_ptr<WindowTask>& task) { return task->window == "X"; });
    worker.RegisterTask(Reporting("show", "Y"));
    worker.ClearTasks();
    EXPECT_EQ(journal, (std::vector<std::string>{"show R", "dropped show R", "dropped show X", "dropped show Y"}));
}

TEST_F(WorkerTest, TasksRunOneAtATimeAndTheNextStartsInTheFrameAfterOneFinishes)
{
    auto first = Task("show", "A", false);
    auto second = Task("show", "B");
    worker.RegisterTask(first);
    worker.RegisterTask(second);
    EXPECT_EQ(journal, std::vector<std::string>{"show A"});
    EXPECT_EQ(worker.CurrentTask(), first);

    host->Frame();
    EXPECT_EQ(journal.size(), 1u) << "the running task has not finished";
    first->Success();
    // One step does it all: it clears the finished A, runs B, finds B finished and the queue
    // empty, and answers false, so the host lets the steplet go.
    host->Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"show A", "show B"}));
    EXPECT_EQ(worker.CurrentTask(), nullptr);
    EXPECT_TRUE(host->steplets.empty()) << "the routine ends when the queue runs dry";
}

TEST_F(WorkerTest, LockPausesBetweenTasksAndTheLastUnlockResumes)
{
    auto running = Task("show", "A", false);
    worker.RegisterTask(running);
    worker.Lock();
    worker.Lock();
    worker.RegisterTask(Task("show", "B"));
    running->Success();
    // A is cleared here, but the lock holds, so the steplet stays on the host without taking B.
    host->Frame();
    worker.Unlock();
    host->Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"show A"});
    EXPECT_EQ(worker.LockDepth(), 1);

    // B does not start inside this Unlock: the steplet begun for A is still on the host and marks
    // the worker as busy, so the next frame runs B.
    worker.Unlock();
    host->Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"show A", "show B"}));
}

TEST_F(WorkerTest, RegistrationsThatAreRefused)
{
    Testing::LogCapture log;
    Exceptions::Reset();
    auto running = Task("show", "A", false);
    worker.RegisterTask(running);
    EXPECT_FALSE(worker.RegisterTask(Task("show", "A"))) << "same as the running one, nothing waiting";
    EXPECT_TRUE(log.Messages().empty());

    auto waiting = Task("show", "B");
    EXPECT_TRUE(worker.RegisterTask(waiting));
    // A repeat of the running task is refused only while the queue is empty; here it would bring A
    // back after B, so it is queued. The running A is not in the list, so the collapse rule does
    // not see A, B, A.
    EXPECT_TRUE(worker.RegisterTask(Task("show", "A"))) << "something waits, so it is not dropped";
    EXPECT_FALSE(worker.RegisterTask(waiting));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Task already registered!"));

    EXPECT_FALSE(worker.RegisterTask(nullptr));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Task cannot be null"));
    EXPECT_EQ(worker.Tasks().size(), 2u);
}

TEST_F(WorkerTest, InvalidTaskIsAbortedInsteadOfExecuted)
{
    worker.Lock();
    auto invalid = Task("show", "A");
    invalid->valid = false;
    worker.RegisterTask(invalid);
    worker.RegisterTask(Task("show", "B"));
    worker.Unlock();
    // Aborted counts as finished, so the same step goes on to show B without a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"abort show A", "show B"}));
    EXPECT_EQ(invalid->CurrentState(), WorkerTask::State::Aborted);
}

TEST_F(WorkerTest, RemoveAndClearLeaveTheRunningTaskAlone)
{
    auto running = Task("show", "A", false);
    worker.RegisterTask(running);
    worker.RegisterTask(Task("show", "B"));
    worker.RegisterTask(Task("hide", "C"));
    worker.RemoveTask([](const std::shared_ptr<WindowTask>& task) { return task->window == "B"; });
    ASSERT_EQ(worker.Tasks().size(), 1u);
    EXPECT_EQ(worker.Tasks().front()->window, "C");
    worker.ClearTasks();
    EXPECT_EQ(worker.CurrentTask(), running);
    running->Success();
    host->Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"show A"});
}

TEST_F(WorkerTest, WithoutAHostTheWorkerStaysIdleAndTriesAgainOnTheNextRegistration)
{
    Testing::LogCapture log;
    auto missing = host;
    host = nullptr;
    auto running = Task("show", "A", false);
    // A has already executed when the host is asked for. Finding none, the worker clears its busy
    // flag but keeps A as the current task.
    worker.RegisterTask(running);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "no host"));

    host = missing;
    running->Success();
    // This call steps the worker again: the finished A is cleared, and B runs and finishes at
    // once, so no frame is needed.
    worker.RegisterTask(Task("show", "B"));
    EXPECT_EQ(journal, (std::vector<std::string>{"show A", "show B"}));
}

TEST_F(WorkerTest, StepletOfADestroyedWorkerEnds)
{
    auto local = std::make_unique<Worker<WindowTask>>([this] { return host; });
    local->RegisterTask(Task("show", "A", false));
    ASSERT_EQ(host->steplets.size(), 1u);
    // The unfinished task would keep the steplet going; with the worker gone its weak handle
    // yields nothing, so it answers false in the next frame.
    local.reset();
    host->Frame();
    EXPECT_TRUE(host->steplets.empty());
}

TEST(ManagedQueueTest, QueueOperationsKeepOrder)
{
    ManagedQueue<int> queue;
    for (int value : {1, 2, 3, 2, 4}) queue.Enqueue(value);
    // Only the first match goes: 1 2 3 2 4 becomes 1 3 2 4, and dropping the 4 leaves 1 3 2.
    // Removing the other 2 would leave 1 2 3.
    EXPECT_TRUE(queue.Remove(2));
    EXPECT_EQ(queue.RemoveAllMatching([](int v) { return v > 3; }), 1u);
    EXPECT_EQ(std::vector<int>(queue.begin(), queue.end()), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(queue.Peek(), 1);
    EXPECT_EQ(queue.Dequeue(), 1);
    EXPECT_TRUE(queue.Contains(2));
    queue.Clear();
    EXPECT_EQ(queue.Dequeue(), std::nullopt);
    EXPECT_EQ(queue.Count(), 0u);
}

} // namespace
} // namespace Mirvalen
