// Worker<T>: a queue of tasks (WorkerTask types) run one at a time on the host object's per-frame steplets. Before
// a task starts, adjacent waiting tasks that cancel out are dropped ([show W, hide W] -> nothing) and back-and-forth
// runs collapse ([A, B, A'] -> A'). A lock pauses the worker between tasks, never inside one.
//
//   // given: struct UITask : WorkerTask {}; struct ShowTask : UITask {
//   // given:     explicit ShowTask(Platform::GameObject& window); bool WouldCancel(const WorkerTask&) const override;
//   // given:     bool IsTheSameAs(const WorkerTask&) const override; };
//   // given: Platform::GameObject& window;
//   Mirvalen::Worker<UITask> commands;
//   commands.RegisterTask(std::make_shared<ShowTask>(window));  // starts at once when nothing runs or locks
//   commands.Lock();  /* ... */  commands.Unlock();             // queued tasks resume after the last Unlock
//
// Main thread only. The first task starts inside RegisterTask (or Unlock); waiting for a running task to finish,
// and for a lock to end, happens once per frame on the host (PolledStepletHost::Current() unless another is given).
#pragma once

#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/logging/log.h"
#include "core/polled_steplet_host.h"
#include "core/semaphore.h"
#include "core/utility/managed_queue.h"
#include "core/utility/worker_task.h"
#include "platform/weak_anchor.h"

namespace Mirvalen {

template <typename T>
class Worker {
    static_assert(std::is_base_of_v<WorkerTask, T>, "a worker runs WorkerTask types");

public:
    using TaskPtr = std::shared_ptr<T>;
    using HostResolver = std::function<std::shared_ptr<IPolledStepletHost>()>;

    explicit Worker(HostResolver host = &PolledStepletHost::Current) : host(std::move(host)) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    // A steplet still on the host sees the worker gone and ends; the running task is left as it is.
    ~Worker() = default;

    // Queues `task` and tries to run. Refused (false): a null task (an argument error); a task the same as the one
    // running while nothing waits (silently); a task already waiting (error "Task already registered!").
    bool RegisterTask(TaskPtr task)
    {
        if (!task) {
            Exceptions::Throw(ArgumentNullException("task", "Task cannot be null"));
            return false;
        }
        if (currentTask && tasks.Empty() && currentTask->IsTheSameAs(*task)) {
            task->Discarded();
            return false;
        }
        if (tasks.Contains(task)) {
            Log::Error("Task already registered!");
            return false;
        }
        tasks.Enqueue(std::move(task));
        TryRun();
        return true;
    }

    // Drops every waiting task `predicate` accepts; the running task is not touched.
    template <typename Predicate>
    void RemoveTask(Predicate&& predicate)
    {
        std::vector<TaskPtr> removed;
        tasks.RemoveAllMatching([&](const TaskPtr& task) {
            if (!predicate(task)) return false;
            removed.push_back(task);
            return true;
        });
        NotifyDiscarded(removed);
    }
    void ClearTasks()
    {
        std::vector<TaskPtr> removed(tasks.GetList().begin(), tasks.GetList().end());
        tasks.Clear();
        NotifyDiscarded(removed);
    }

    void Lock() { semaphore.Raise(); }
    // An extra Unlock is reported by the semaphore. The last Unlock lets waiting tasks run.
    void Unlock()
    {
        const bool wasLocked = semaphore.IsLocked();
        semaphore.Release();
        if (wasLocked && semaphore.IsUnlocked()) TryRun();
    }

    const std::list<TaskPtr>& Tasks() const { return tasks.GetList(); }
    int LockDepth() const { return semaphore.Value(); }
    bool IsLocked() const { return semaphore.IsLocked(); }
    const TaskPtr& CurrentTask() const { return currentTask; }

private:
    void TryRun()
    {
        if (IsLocked() || stepletRunning) return;
        stepletRunning = true;
        if (!Step()) return;
        // More frames are needed (a task runs or a lock holds); hand the rest to the host.
        const auto target = host ? host() : nullptr;
        if (target && target->StartPolledSteplet([self = anchor.Handle()] {
                auto* worker = self.Get();
                return worker && worker->Step();
            })) {
            return;
        }
        // Without a host nothing would ever step again: leave the worker idle, so that the next RegisterTask or
        // Unlock tries again, instead of recording a routine that never runs.
        stepletRunning = false;
        Log::Error("Worker cannot run its tasks: there is no host to run them on.");
    }

    // One resumption of the processing routine; false when it has ended.
    bool Step()
    {
        for (;;) {
            if (currentTask) {
                if (!currentTask->IsFinished()) return true;
                currentTask.reset();
            }
            if (tasks.Empty()) break;
            if (IsLocked()) return true;  // paused between tasks until the last Unlock
            // The dropped tasks' handlers may have changed the queue or the lock: look at both again.
            if (DropPointlessTasks()) continue;
            auto first = tasks.Dequeue();
            if (!first) break;
            TaskPtr next = std::move(*first);
            currentTask = next;
            if (next->IsValidTask()) {
                next->Execute();
            } else {
                next->Abort();
            }
        }
        stepletRunning = false;
        return false;
    }

    // Applies the cancel-out and collapse rules; true when they dropped something (its handlers have run).
    bool DropPointlessTasks()
    {
        std::vector<TaskPtr> dropped;
        auto& list = tasks.GetList();
        DropCancelOuts(list, dropped);
        CollapseBackAndForth(list, dropped);
        NotifyDiscarded(dropped);
        return !dropped.empty();
    }

    // Handlers run after the walks, on a list of their own, so that they may re-enter the worker.
    static void NotifyDiscarded(const std::vector<TaskPtr>& dropped)
    {
        for (const TaskPtr& task : dropped) task->Discarded();
    }

    // Adjacent (earlier A, later B) where B cancels A: both go, and the walk starts again from the front.
    static void DropCancelOuts(std::list<TaskPtr>& list, std::vector<TaskPtr>& dropped)
    {
        for (auto a = list.begin(); a != list.end() && std::next(a) != list.end();) {
            const auto b = std::next(a);
            if ((*b)->WouldCancel(**a)) {
                dropped.push_back(*a);
                dropped.push_back(*b);
                list.erase(b);
                list.erase(a);
                a = list.begin();
            } else {
                ++a;
            }
        }
    }

    // Three in a row A, B, C where C does what A does: A and B go (C stays), and the walk starts again.
    static void CollapseBackAndForth(std::list<TaskPtr>& list, std::vector<TaskPtr>& dropped)
    {
        for (auto a = list.begin(); a != list.end();) {
            const auto b = std::next(a);
            if (b == list.end() || std::next(b) == list.end()) break;
            const TaskPtr& c = *std::next(b);
            if (c->IsTheSameAs(**a) && c->CollapsesAcross(**b)) {
                dropped.push_back(*a);
                dropped.push_back(*b);
                list.erase(b);
                list.erase(a);
                a = list.begin();
            } else {
                ++a;
            }
        }
    }

    HostResolver host;
    Semaphore semaphore;
    ManagedQueue<TaskPtr> tasks;
    TaskPtr currentTask;
    bool stepletRunning = false;
    // Last: the steplet on the host finds the worker gone before any other member is.
    Platform::WeakAnchor<Worker> anchor{this};
};

} // namespace Mirvalen
