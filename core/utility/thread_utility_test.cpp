/*
 * Checks the main-thread queue and the worker threads through their public functions, reading
 * results from local variables and captured log lines. The code under test keeps process-wide
 * state, so the fixture resets it around each test and makes the test's own thread the main
 * thread; queueing through ExecuteOnMainThread then has to happen on another thread. Two stress
 * tests race producers against drains, one with removals and one with throwing callbacks, and then
 * check that each callback ran as often as it should.
 */
#include "core/utility/thread_utility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "testing/log_capture.h"

namespace Mirvalen::Utility {
namespace {

using Platform::LogType;

class ThreadUtilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThreadUtility::Reset();
        ThreadUtility::SetMainThreadId();
    }
    void TearDown() override
    {
        // Joined first, so that no worker can queue a callback after the reset and leave it to the
        // next test.
        ThreadUtility::JoinAllThreads();
        ThreadUtility::Reset();
    }

    // Queues `callbacks` from a worker thread, in order, and waits until they are queued.
    static void QueueFromWorker(std::vector<ThreadUtility::Callback> callbacks)
    {
        // The temporary thread is joined in the same statement, so the captured reference cannot
        // outlive the parameter.
        std::thread([&] {
            for (auto& callback : callbacks) ThreadUtility::ExecuteOnMainThread(std::move(callback));
        }).join();
    }

    Testing::LogCapture log;
};

TEST_F(ThreadUtilityTest, CallbackOnMainThreadRunsBeforeReturning)
{
    int runs = 0;
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains(LogType::Warning, "The main thread dispatcher method was never called."));

    log.Clear();
    // A drain of an empty queue is enough to end the warning.
    ThreadUtility::InvokeAwaitingCallbacks();
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    // An empty callback must be dropped early; calling it would throw bad_function_call into the
    // test.
    ThreadUtility::ExecuteOnMainThread({});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(ThreadUtilityTest, CallbackFromWorkerThreadRunsAtNextDrainInQueueOrder)
{
    std::vector<int> order;
    bool onMainThread = true;
    auto record = [&](int value) {
        // value is copied because the parameter is gone when the callback runs; the test's locals
        // are still alive then and are captured by reference.
        return [&, value] {
            order.push_back(value);
            onMainThread = onMainThread && ThreadUtility::IsMainThread();
        };
    };
    QueueFromWorker({record(1), record(2), record(3)});
    EXPECT_TRUE(order.empty());
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onMainThread);
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(ThreadUtilityTest, BeforeSetMainThreadIdEveryThreadQueues)
{
    // Undoes SetUp's registration, so even the thread running the test has to queue.
    ThreadUtility::Reset();
    EXPECT_FALSE(ThreadUtility::IsMainThread());
    int runs = 0;
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ThreadUtility::SetMainThreadId();
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(runs, 1);
}

TEST_F(ThreadUtilityTest, AwaitingCallbacksSubscriptionWaitsForTheDrainAndCanBeTakenBack)
{
    ThreadUtility::InvokeAwaitingCallbacks();
    auto& awaiting = ThreadUtility::AwaitingCallbacks();
    std::vector<int> order;
    const AwaitingCallback first = awaiting.Add([&] { order.push_back(1); });
    const AwaitingCallback removed = awaiting.Add([&] { order.push_back(2); });
    // Comes from another thread and through ExecuteOnMainThread, but enters the same queue, so it
    // must run after 1.
    QueueFromWorker({[&] { order.push_back(3); }});
    EXPECT_TRUE(order.empty()); // subscribing queues, also on the main thread
    EXPECT_FALSE(awaiting.Add({}));

    EXPECT_TRUE(awaiting.Remove(removed));
    EXPECT_FALSE(awaiting.Remove(removed));
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_FALSE(awaiting.Remove(first)); // already ran
    EXPECT_FALSE(awaiting.Remove(AwaitingCallback{}));
}

TEST_F(ThreadUtilityTest, ConcurrentRemovalsRunEachCallbackExactlyWhenItWasNotTakenBack)
{
    constexpr int Producers = 4;
    constexpr int PerProducer = 5'000;
    // One slot per callback: producer 2 at i = 7 uses slot 2 * 5000 + 7 = 10007, so producers do
    // not share slots. Atomic because the main thread counts runs while the producers still work.
    std::vector<std::atomic<int>> runs(Producers * PerProducer);
    std::vector<std::atomic<bool>> takenBack(Producers * PerProducer);
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < PerProducer; ++i) {
                const int slot = p * PerProducer + i;
                const AwaitingCallback queued = ThreadUtility::AwaitingCallbacks().Add([&, slot] { ++runs[slot]; });
                // Only even i, half of the 20,000 callbacks, are contested; the odd ones must run.
                // Remove may lose to a drain, and then false is stored and one run is expected.
                if (i % 2 == 0) takenBack[slot] = ThreadUtility::AwaitingCallbacks().Remove(queued);
            }
            ++finished;
        });
    }
    while (finished.load() < Producers) ThreadUtility::InvokeAwaitingCallbacks(); // drains race the removals
    for (auto& producer : producers) producer.join();
    // Collects what was queued after the last drain of the loop above; with the producers joined,
    // nothing can follow.
    ThreadUtility::InvokeAwaitingCallbacks();
    for (int slot = 0; slot < Producers * PerProducer; ++slot) {
        // Catches both ways the race could go wrong: a callback that ran although Remove said
        // true, and one dropped although it said false.
        ASSERT_EQ(runs[slot].load(), takenBack[slot].load() ? 0 : 1) << slot;
    }
}

TEST_F(ThreadUtilityTest, ThrowingCallbackDoesNotLoseTheRestOfItsBatch)
{
    std::vector<int> order;
    QueueFromWorker({[&] { order.push_back(1); }, [] { throw std::runtime_error("lost response"); },
                     [&] { order.push_back(3); }});
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains(LogType::Error, "lost response"));
}

TEST_F(ThreadUtilityTest, ConcurrentProducersLoseNothingAndKeepPerThreadOrder)
{
    constexpr int Producers = 8;
    constexpr int PerProducer = 12'500; // 100,000 in all
    constexpr int ThrowEvery = 997;
    std::vector<std::vector<int>> seen(Producers); // touched only by the main thread
    int offMainThread = 0;
    std::atomic<int> started{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p) {
        producers.emplace_back([&, p] {
            // Start barrier: each producer yields until all eight have arrived, so that their
            // pushes overlap.
            started.fetch_add(1);
            while (started.load() < Producers) std::this_thread::yield();
            for (int i = 0; i < PerProducer; ++i) {
                ThreadUtility::ExecuteOnMainThread([&, p, i] {
                    // Recorded before the throw, so failing callbacks count towards the total as
                    // well.
                    seen[static_cast<std::size_t>(p)].push_back(i);
                    if (!ThreadUtility::IsMainThread()) ++offMainThread;
                    if (i % ThrowEvery == 0) throw std::runtime_error("callback failed");
                });
            }
        });
    }
    // The main thread drains frame after frame while the producers run.
    std::size_t total = 0;
    // Ends once 100,000 callbacks have run; a lost one would keep it looping rather than fail an
    // assertion.
    while (total < static_cast<std::size_t>(Producers * PerProducer)) {
        ThreadUtility::InvokeAwaitingCallbacks();
        total = 0;
        for (const auto& list : seen) total += list.size();
        std::this_thread::yield();
    }
    for (auto& producer : producers) producer.join();
    ThreadUtility::InvokeAwaitingCallbacks();

    EXPECT_EQ(offMainThread, 0);
    for (int p = 0; p < Producers; ++p) {
        const auto& list = seen[static_cast<std::size_t>(p)];
        ASSERT_EQ(list.size(), static_cast<std::size_t>(PerProducer)) << "producer " << p;
        for (int i = 0; i < PerProducer; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)], i) << "producer " << p;
    }
    // Each producer throws at i = 0, 997, and so on up to 11,964: 12,500 / 997 is 12 in integer
    // division, one more for i = 0 makes 13, and 8 * 13 = 104 errors.
    EXPECT_EQ(log.Count(LogType::Error), static_cast<std::size_t>(Producers * (PerProducer / ThrowEvery + 1)));
}

TEST_F(ThreadUtilityTest, NamedThreadLogsStartAndResultThenCallsBackOnTheWorker)
{
    // Plain variables written on the worker. Join sees the finished flag under the same mutex the
    // worker set it with, which makes the writes visible here.
    std::string threadName;
    std::thread::id callbackThread;
    auto handle = ThreadUtility::RunMethodInThread(
        "DownloadManifestWorker",
        [&] {
#if defined(__linux__)
            // Fifteen bytes and the terminator, the most Linux stores for a thread name.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            threadName = name;
#endif
        },
        [&] { callbackThread = std::this_thread::get_id(); });
    handle.Join();
    EXPECT_TRUE(handle.IsFinished());
    EXPECT_EQ(handle.Name(), "DownloadManifestWorker");
    EXPECT_EQ(callbackThread, handle.Id());
    EXPECT_NE(callbackThread, std::this_thread::get_id());
#if defined(__linux__)
    EXPECT_EQ(threadName, "DownloadManifes"); // the system keeps 15 bytes
#endif
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "[Thread / DownloadManifestWorker] Started");
    EXPECT_EQ(messages[1].text, "[Thread / DownloadManifestWorker] Result: Success");
}

TEST_F(ThreadUtilityTest, ThreadFailuresAreLoggedAndTheCallbackStillRuns)
{
    // expected lists the whole log of a case in order, so an extra line fails it too.
    struct Case {
        const char* name;
        std::function<ThreadHandle(ThreadUtility::Callback)> start;
        std::vector<std::pair<LogType, std::string>> expected;
    };
    const Case cases[] = {
        {"throwing target",
         [](auto callback) {
             return ThreadUtility::RunMethodInThread("Parse", [] { throw std::runtime_error("bad header"); },
                                                     std::move(callback));
         },
         {{LogType::Info, "[Thread / Parse] Started"},
          {LogType::Error, "Exception while executing thread:\nbad header"},
          {LogType::Info, "[Thread / Parse] Result: Unexpected error"}}},
        {"no target",
         [](auto callback) { return ThreadUtility::RunMethodInThread("Empty", {}, std::move(callback)); },
         {{LogType::Error, "Target method passed to the thread is null"}}},
        {"cancelled task",
         [](auto callback) {
             return ThreadUtility::RunMethodInThreadAsync(
                 "Fetch",
                 [] {
                     // The exception is thrown on the async task's thread, kept in the future and
                     // rethrown on the worker by get.
                     return std::async(std::launch::async, [] { throw TaskCanceledException(); });
                 },
                 std::move(callback));
         },
         {{LogType::Info, "[Thread / Fetch] Started"}, {LogType::Info, "[Thread / Fetch] Result: Async task cancelled."}}},
        {"throwing callback",
         [](auto callback) {
             // Counts first and throws second, so this case also expects one call. The error
             // follows the Result line because the completion runs after it.
             return ThreadUtility::RunMethodInThread("Late", [] {}, [callback] {
                 callback();
                 throw std::runtime_error("late");
             });
         },
         {{LogType::Info, "[Thread / Late] Started"},
          {LogType::Info, "[Thread / Late] Result: Success"},
          {LogType::Error, "Exception in the completion callback of thread Late:\nlate"}}},
    };
    for (const auto& c : cases) {
        log.Clear();
        std::atomic<int> callbacks{0};
        // Join has to return before callbacks leaves scope, since the completion increments it by
        // reference.
        c.start([&] { ++callbacks; }).Join();
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(messages[i].type, c.expected[i].first) << c.name;
            EXPECT_EQ(messages[i].text, c.expected[i].second) << c.name;
        }
        EXPECT_EQ(callbacks.load(), 1) << c.name;
    }
}

} // namespace
} // namespace Mirvalen::Utility
