/*
 * Runs posted tasks on threads that are started on demand and leave after idling. Post queues a
 * task and then either wakes a waiting thread or starts one, up to the bound; Work is the loop
 * each thread runs. The queue, the thread lists, the idle count and the stop flag are all guarded
 * by one mutex, which is released while a task runs.
 */
#include "core/files/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "platform/log/engine_log.h"

namespace Mirvalen::Utility::Internal {

namespace {
constexpr auto IdleLifetime = std::chrono::seconds(30);
}

WorkerPool::WorkerPool(std::size_t maxThreads) : maxThreads(std::max<std::size_t>(1, maxThreads)) {}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    // Threads leave only once the queue is empty, so these joins also wait for tasks that were
    // queued but not yet started.
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

WorkerPool& WorkerPool::Shared()
{
    static WorkerPool pool(64);
    return pool;
}

void WorkerPool::Post(std::function<void()> task)
{
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
    // Join the threads that left on their own, so that the list does not grow over a long session.
    for (auto id : finished) {
        auto it = std::find_if(threads.begin(), threads.end(), [&](const std::thread& t) { return t.get_id() == id; });
        if (it != threads.end()) {
            // Joining under the lock cannot deadlock: a thread lists its id as its last act under
            // the mutex and needs it no more.
            it->join();
            threads.erase(it);
        }
    }
    finished.clear();
    // The new task is already in the queue, and a notified thread counts as idle until it wakes.
    // With 2 idle threads and 3 queued tasks, a third thread is therefore needed.
    if (idle >= tasks.size() || threads.size() >= maxThreads) {
        wake.notify_one();
        return;
    }
    threads.emplace_back([this] { Work(); });
}

void WorkerPool::Work()
{
    std::unique_lock lock(mutex);
    while (true) {
        ++idle;
        const bool woken = wake.wait_for(lock, IdleLifetime, [this] { return stopping || !tasks.empty(); });
        --idle;
        // The wait gives false only when the time ran out with nothing to do. While stopping, a
        // thread keeps taking tasks until none remain.
        if (!woken || (stopping && tasks.empty())) {
            // When stopping, the destructor joins every thread itself, so the id is not needed.
            if (!stopping) finished.push_back(std::this_thread::get_id());
            return;
        }
        auto task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& error) {
            Platform::EngineLog::Error(std::string("Unhandled exception in an input-output worker: ") + error.what());
        } catch (...) {
            Platform::EngineLog::Error("Unhandled exception in an input-output worker.");
        }
        lock.lock();
    }
}

} // namespace Mirvalen::Utility::Internal
