/*
 * Hands callbacks from any thread to one main thread, and runs named worker threads. Callbacks
 * enter a process-wide linked stack through Push; InvokeAwaitingCallbacks takes them out, restores
 * their order and runs them, while Reset discards them. A worker goes from Start to RunWorker. Its
 * State is shared by the handles, the worker and the registry: Join waits for the finished flag
 * there, while the registry owns the std::thread and joins it.
 */
#include "core/utility/thread_utility.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

#include "core/logging/log.h"
#include "core/string_format.h"
#include "platform/main_thread.h"

namespace Mirvalen::Utility {

// Outlives the handles, since the worker's lambda and the registry hold it too. The mutex guards
// id and finished; name is set before the thread starts and then left alone, so it is read without
// the lock.
struct ThreadHandle::State {
    std::string name;
    mutable std::mutex mutex;
    std::condition_variable finishedChanged;
    std::thread::id id;
    bool finished = false;
};

struct AwaitingCallback::State {
    enum : std::uint8_t { Queued, Claimed };
    std::atomic<std::uint8_t> value{Queued};

    // Succeeds for the first caller only. The exchange must be the strong one because nobody
    // retries: a weak one may fail while the value is still Queued, and the drain would then skip
    // a callback nobody removed.
    bool Claim()
    {
        std::uint8_t expected = Queued;
        return value.compare_exchange_strong(expected, Claimed, std::memory_order_acq_rel);
    }
};

namespace {

constexpr std::string_view NeverDispatchedWarning =
    "The main thread dispatcher method was never called. Make sure that the method "
    "ThreadUtility.InvokeAwaitingCallbacks is invoked, or that ScriptletHost service is installed for Vantle.";

// The queue is an intrusive stack: producers push with compare-and-swap, the main thread takes the whole stack with
// one exchange and reverses it into queueing order. Only the drain ever frees nodes, so a pusher never touches a
// node another thread may free, and no ABA can arise.
struct Node {
    ThreadUtility::Callback callback;
    Node* next = nullptr;
    // Set for callbacks subscribed through AwaitingCallbacks(): whoever claims it first (the drain or Remove) decides
    // whether the callback runs.
    std::shared_ptr<AwaitingCallback::State> subscription;
};

std::atomic<Node*> queueHead{nullptr};
// The default id equals that of no running thread, so IsMainThread is false everywhere until
// SetMainThreadId has run.
std::atomic<std::thread::id> mainThreadId{};
std::atomic<bool> wasDispatched{false};

// The release order publishes the node's contents to the thread whose acquire exchange takes the
// stack. A failed compare-and-swap writes the current head into node->next, so the loop needs no
// body.
void Push(Node* node)
{
    node->next = queueHead.load(std::memory_order_relaxed);
    while (!queueHead.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
    }
}

// After pushes 1, 2, 3 the stack reads 3, 2, 1; moving each node to the front of a second list
// gives 1, 2, 3.
Node* TakeQueueInOrder()
{
    Node* node = queueHead.exchange(nullptr, std::memory_order_acquire);
    Node* ordered = nullptr;
    while (node != nullptr) {
        Node* next = node->next;
        node->next = ordered;
        ordered = node;
        node = next;
    }
    return ordered;
}

// Call only inside a catch block: with no exception being handled, the bare throw would end the
// process.
std::string DescribeCurrentException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The threads RunMethodInThread started; destroyed at process exit, it waits for the ones still running.
class ThreadRegistry {
public:
    ~ThreadRegistry() { JoinAll(); }

    // Reaps while adding, so the list does not keep growing: with A finished and B running, adding
    // C leaves B and C and joins A. The joins happen outside the lock, as a finished worker may
    // still be destroying its captured functions.
    void Add(std::shared_ptr<ThreadHandle::State> state, std::thread thread)
    {
        std::vector<std::thread> finished;
        {
            std::lock_guard lock(mutex);
            for (auto it = threads.begin(); it != threads.end();) {
                // Locks a State inside the registry's lock. Start releases its State before
                // calling Add, so the two are not taken in the opposite order.
                if (IsFinished(*it->first)) {
                    finished.push_back(std::move(it->second));
                    it = threads.erase(it);
                } else {
                    ++it;
                }
            }
            threads.emplace_back(std::move(state), std::move(thread));
        }
        for (auto& thread : finished) thread.join();
    }

    void JoinAll()
    {
        // Repeats because a worker being joined may itself start threads, which Add can register
        // while the mutex is free. The loop ends on a pass that finds nothing but, at most, the
        // caller's own entry.
        for (;;) {
            std::vector<std::thread> taken;
            {
                std::lock_guard lock(mutex);
                for (auto it = threads.begin(); it != threads.end();) {
                    if (it->second.get_id() == std::this_thread::get_id()) {
                        ++it; // a worker cannot wait for itself
                    } else {
                        taken.push_back(std::move(it->second));
                        it = threads.erase(it);
                    }
                }
            }
            if (taken.empty()) return;
            for (auto& thread : taken) thread.join();
        }
    }

private:
    static bool IsFinished(const ThreadHandle::State& state)
    {
        std::lock_guard lock(state.mutex);
        return state.finished;
    }

    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<ThreadHandle::State>, std::thread>> threads;
};

ThreadRegistry& Registry()
{
    static ThreadRegistry registry;
    return registry;
}

void NameCurrentThread(const std::string& name)
{
#if defined(__linux__)
    // Linux allows 16 bytes with the terminator and rejects a longer name, leaving the old one,
    // hence the cut.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
#else
    (void)name;
#endif
}

void CallCompletion(const std::string& name, ThreadUtility::Callback& callback)
{
    if (!callback) return;
    // An exception escaping a thread's function would end the process.
    try {
        auto call = std::move(callback);
        call();
    } catch (...) {
        Log::Error(
            Format("Exception in the completion callback of thread {0}:\n{1}", name, DescribeCurrentException()));
    }
}

// The worker's whole life: the log lines, the target (through `run`, which gives the result text) and the callback.
template <typename Target, typename Run>
void RunWorker(const std::shared_ptr<ThreadHandle::State>& state, Target& target, Run run,
               ThreadUtility::Callback& callback)
{
    NameCurrentThread(state->name);
    // A null target skips both the Started and the Result line, yet the completion below is still
    // called.
    if (!target) {
        Log::Error("Target method passed to the thread is null");
    } else {
        Log::Info(Format("[Thread / {0}] Started", state->name));
        std::string result = "Success";
        try {
            result = run(target);
        } catch (...) {
            Log::Error(Format("Exception while executing thread:\n{0}", DescribeCurrentException()));
            result = "Unexpected error";
        }
        Log::Info(Format("[Thread / {0}] Result: {1}", state->name, result));
    }
    CallCompletion(state->name, callback);
    // Set only after the completion has returned, so whoever Join releases also sees what the
    // completion wrote.
    std::lock_guard lock(state->mutex);
    state->finished = true;
    state->finishedChanged.notify_all();
}

template <typename Target, typename Run>
ThreadHandle Start(std::string name, Target target, Run run, ThreadUtility::Callback callback)
{
    auto state = std::make_shared<ThreadHandle::State>();
    state->name = std::move(name);
    std::thread thread;
    {
        std::lock_guard lock(state->mutex); // Id() waits until the id is recorded
        // The lambda holds its own share of State, so the worker does not depend on a handle being
        // kept.
        thread = std::thread([state, target = std::move(target), run, callback = std::move(callback)]() mutable {
            RunWorker(state, target, run, callback);
        });
        state->id = thread.get_id();
    }
    Registry().Add(state, std::move(thread));
    return ThreadHandle(state);
}

} // namespace

const std::string& ThreadHandle::Name() const { return state->name; }

std::thread::id ThreadHandle::Id() const
{
    std::lock_guard lock(state->mutex);
    return state->id;
}

bool ThreadHandle::IsFinished() const
{
    std::lock_guard lock(state->mutex);
    return state->finished;
}

void ThreadHandle::Join() const
{
    std::unique_lock lock(state->mutex);
    // Without this, a target or completion joining its own handle would wait for a flag set only
    // after it returns.
    if (state->id == std::this_thread::get_id()) return;
    state->finishedChanged.wait(lock, [this] { return state->finished; });
}

void ThreadUtility::SetMainThreadId()
{
    mainThreadId.store(std::this_thread::get_id(), std::memory_order_release);
    // The debug checks of main-thread-only objects follow the same thread.
    Platform::SetMainThread();
}

bool ThreadUtility::IsMainThread()
{
    return mainThreadId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

// On the main thread the callback overtakes everything still queued, and an exception from it
// reaches the caller, as nothing here catches it.
void ThreadUtility::ExecuteOnMainThread(Callback callback)
{
    if (!callback) return;
    if (IsMainThread()) {
        if (!wasDispatched.load(std::memory_order_relaxed)) Log::Warning(NeverDispatchedWarning);
        callback();
        return;
    }
    Push(new Node{std::move(callback), nullptr, nullptr});
}

AwaitingCallbacksEvent& ThreadUtility::AwaitingCallbacks()
{
    static AwaitingCallbacksEvent awaitingCallbacks;
    return awaitingCallbacks;
}

// The node and the returned subscription share one State, so the subscription stays usable after
// the drain has freed the node.
AwaitingCallback AwaitingCallbacksEvent::Add(std::function<void()> callback)
{
    if (!callback) return {};
    auto state = std::make_shared<AwaitingCallback::State>();
    Push(new Node{std::move(callback), nullptr, state});
    return AwaitingCallback(std::move(state));
}

bool AwaitingCallbacksEvent::Remove(const AwaitingCallback& subscription)
{
    return subscription.state && subscription.state->Claim();
}

void ThreadUtility::InvokeAwaitingCallbacks()
{
    wasDispatched.store(true, std::memory_order_relaxed);
    Node* node = TakeQueueInOrder();
    while (node != nullptr) {
        // Frees the node on each way out of the loop body, including the skip below; node must
        // advance while current still exists.
        std::unique_ptr<Node> current(node);
        node = node->next;
        if (current->subscription && !current->subscription->Claim()) continue; // removed before its turn
        try {
            current->callback();
        } catch (...) {
            // The rest of the batch is already out of the queue: dropping it would lose those completions for good.
            Log::Error(
                Format("Exception in a callback run on the main thread:\n{0}", DescribeCurrentException()));
        }
    }
}

ThreadHandle ThreadUtility::RunMethodInThread(std::string name, std::function<void()> targetMethod, Callback callback)
{
    auto run = [](std::function<void()>& target) {
        target();
        return std::string("Success");
    };
    return Start(std::move(name), std::move(targetMethod), run, std::move(callback));
}

ThreadHandle ThreadUtility::RunMethodInThreadAsync(std::string name, std::function<std::future<void>()> targetMethod,
                                                   Callback callback)
{
    auto run = [](std::function<std::future<void>()>& target) {
        try {
            // get blocks this worker until the work is done and rethrows what the future stored.
            // Cancellation becomes a result text; other exceptions go on to RunWorker, which logs
            // them.
            target().get();
        } catch (const TaskCanceledException&) {
            return std::string("Async task cancelled.");
        }
        return std::string("Success");
    };
    return Start(std::move(name), std::move(targetMethod), run, std::move(callback));
}

// Joins only: callbacks that the workers queued for the main thread stay queued until the next
// drain.
void ThreadUtility::JoinAllThreads() { Registry().JoinAll(); }

// Leaves the registry alone, so a worker still running could queue again afterwards; join first.
void ThreadUtility::Reset()
{
    mainThreadId.store(std::thread::id{}, std::memory_order_release);
    wasDispatched.store(false, std::memory_order_relaxed);
    for (Node* node = queueHead.exchange(nullptr, std::memory_order_acquire); node != nullptr;) {
        std::unique_ptr<Node> current(node);
        node = node->next;
    }
}

} // namespace Mirvalen::Utility
