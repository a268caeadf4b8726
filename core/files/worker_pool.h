// WorkerPool: the threads that run blocking input and output: downloads, web requests, asynchronous file writes.
//
//   // given: struct Request { void Run(); };
//   auto request = std::make_shared<Request>();
//   Mirvalen::Utility::Internal::WorkerPool::Shared().Post([request] { request->Run(); });
//
// Each task blocks its thread for as long as its transfer takes, so the pool grows a thread whenever every thread is
// busy (up to a bound; beyond it tasks wait in order) and lets a thread go after it has been idle for a while. The
// shared pool lives until the process ends; its destructor waits for the tasks still running.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Mirvalen::Utility::Internal {

class WorkerPool {
public:
    explicit WorkerPool(std::size_t maxThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    static WorkerPool& Shared();

    // Runs `task` on a pool thread. A task that throws is logged and the thread goes on.
    void Post(std::function<void()> task);

private:
    void Work();

    const std::size_t maxThreads;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::vector<std::thread> threads;
    std::vector<std::thread::id> finished;  // threads that left after idling, to be joined
    std::size_t idle = 0;
    bool stopping = false;
};

} // namespace Mirvalen::Utility::Internal
