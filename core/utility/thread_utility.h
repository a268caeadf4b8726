// ThreadUtility: which thread is the engine's main thread, the hand-over of callbacks from any thread to it, and
// named worker threads that log their start and result.
//
//   // given: void Finish();
//   ThreadUtility::SetMainThreadId();                                  // the engine, once, on the main thread
//   ThreadUtility::ExecuteOnMainThread([this] { Finish(); });           // from a download thread
//   ThreadUtility::InvokeAwaitingCallbacks();                          // the frame loop, once per frame
//   AwaitingCallback queued = ThreadUtility::AwaitingCallbacks().Add([this] { Finish(); });
//   if (ThreadUtility::AwaitingCallbacks().Remove(queued)) Use("it will not run");
//
// Main-thread queue:
// - ExecuteOnMainThread runs the callback at once, before it returns, when called on the main thread; from any other
//   thread (and on every thread before SetMainThreadId) it appends the callback to the queue. An empty callback is
//   ignored.
// - InvokeAwaitingCallbacks must be called on the main thread, once per frame, by the frame loop (the host object's
//   per-frame handler, after its per-frame event; its constructor calls it once too). It takes the whole queue in
//   one step and runs the taken callbacks in the order they were queued, so each thread's callbacks keep their
//   order. A callback queued while the drain runs waits for the next drain; none is lost.
// - A callback that throws is logged as an error and the rest of its batch still runs.
// - The queue is lock-free: queueing is a compare-and-swap on the queue head, draining one atomic exchange.
// - AwaitingCallbacks() is the queue seen as an event: Add queues a callback for the next drain from any thread (also
//   from the main thread, where it does not run at once) and returns its subscription; Remove(subscription) takes it
//   back from any thread. Removal never unlinks: each subscribed callback carries its own state, which Remove and the
//   drain each try to claim with one compare-and-swap, so the queue itself stays a push-only stack. Remove answers
//   true when the callback will not run, false when it already started (or ran, or was removed). A removed callback
//   is released at the next drain, not inside Remove.
// Worker threads: RunMethodInThread starts a thread named `name` (the first 15 bytes show in debuggers), logs
// "[Thread / name] Started", runs the target, logs "[Thread / name] Result: Success" (or "Unexpected error" after
// logging the target's exception) and then calls the completion callback on that worker thread; a caller that
// needs the main thread posts from the callback with ExecuteOnMainThread. Started threads keep the process alive:
// JoinAllThreads (called at shutdown, and at process exit) waits for every one of them.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace Mirvalen::Utility {

// A started worker thread. Copies share the thread; dropping every copy does not stop or detach it.
class ThreadHandle {
public:
    struct State;

    ThreadHandle() = default;
    explicit ThreadHandle(std::shared_ptr<State> state) : state(std::move(state)) {}

    explicit operator bool() const { return state != nullptr; }
    const std::string& Name() const;
    std::thread::id Id() const;
    // Whether the target and the completion callback have both returned.
    bool IsFinished() const;
    // Blocks until IsFinished. Returns at once on the worker thread itself. (All but operator bool need a handle
    // that RunMethodInThread returned.)
    void Join() const;

private:
    std::shared_ptr<State> state;
};

// Raised by an asynchronous target's future when its work was cancelled.
class TaskCanceledException : public std::runtime_error {
public:
    TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

// One callback subscribed to ThreadUtility::AwaitingCallbacks(); empty when nothing was subscribed. Copies name the
// same subscription.
class AwaitingCallback {
public:
    struct State;

    AwaitingCallback() = default;
    explicit AwaitingCallback(std::shared_ptr<State> state) : state(std::move(state)) {}
    explicit operator bool() const { return state != nullptr; }

private:
    friend class AwaitingCallbacksEvent;
    std::shared_ptr<State> state;
};

// The main-thread queue as a subscribable event (see ThreadUtility). Thread-safe and lock-free.
class AwaitingCallbacksEvent {
public:
    AwaitingCallback Add(std::function<void()> callback);
    bool Remove(const AwaitingCallback& subscription);
};

class ThreadUtility {
public:
    using Callback = std::function<void()>;

    static AwaitingCallbacksEvent& AwaitingCallbacks();

    // Records the calling thread as the main thread.
    static void SetMainThreadId();
    static bool IsMainThread();

    static void ExecuteOnMainThread(Callback callback);
    static void InvokeAwaitingCallbacks();

    static ThreadHandle RunMethodInThread(std::string name, std::function<void()> targetMethod,
                                          Callback callback = {});
    // The same for a target that starts asynchronous work: the thread waits for the returned future. A future that
    // throws TaskCanceledException gives the result "Async task cancelled." without an error line.
    static ThreadHandle RunMethodInThreadAsync(std::string name, std::function<std::future<void>()> targetMethod,
                                               Callback callback = {});
    // Waits for every thread started by RunMethodInThread(Async). Call from the main thread at shutdown.
    static void JoinAllThreads();

    // Back to the start: no main thread, never drained, the queue emptied without running it. For tests.
    static void Reset();
};

} // namespace Mirvalen::Utility
