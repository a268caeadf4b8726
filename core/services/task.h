// Task<T>: the one-shot result of an asynchronous service operation, shared by every caller that waits for it, and
// TaskCompletionSource<T>, the side that completes it — with a value or with the exception that ended the operation.
//
//   // given: void Show(const std::string& text);
//   Mirvalen::TaskCompletionSource<std::string> pending;
//   pending.GetTask().Then([](const Mirvalen::Task<std::string>& done) { Show(done.Result()); });
//   pending.TrySetResult("ready");                 // runs the continuation now, on this thread
//
// A task completes once: later TrySetResult / TrySetException calls answer false and change nothing. Continuations
// run once each, in the order added, on the thread that completes the task (at once, inside Then, when it has
// completed already); the system completes its tasks on the main thread. Result() rethrows the exception of a
// faulted task. Then and completion are safe from any thread; continuations run outside the task's lock.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Mirvalen {

template <typename T>
class Task {
public:
    using Continuation = std::function<void(const Task&)>;

    // A task that has completed already.
    static Task FromResult(T value)
    {
        Task task;
        task.state->TryComplete(std::move(value), nullptr, task);
        return task;
    }
    static Task FromException(std::exception_ptr error)
    {
        Task task;
        task.state->TryComplete(std::nullopt, std::move(error), task);
        return task;
    }

    bool IsCompleted() const
    {
        std::lock_guard lock(state->mutex);
        return state->completed;
    }
    bool IsFaulted() const
    {
        std::lock_guard lock(state->mutex);
        return state->error != nullptr;
    }
    std::exception_ptr Exception() const
    {
        std::lock_guard lock(state->mutex);
        return state->error;
    }
    // The value; rethrows the exception of a faulted task; a logic error before completion.
    const T& Result() const
    {
        std::lock_guard lock(state->mutex);
        if (state->error) std::rethrow_exception(state->error);
        if (!state->value) throw std::logic_error("Task: the result was read before the task completed.");
        return *state->value;
    }

    void Then(Continuation continuation) const
    {
        if (!continuation) return;
        {
            std::lock_guard lock(state->mutex);
            if (!state->completed) {
                state->continuations.push_back(std::move(continuation));
                return;
            }
        }
        continuation(*this);
    }

    // Whether two handles name the same operation.
    friend bool operator==(const Task& a, const Task& b) { return a.state == b.state; }

private:
    template <typename>
    friend class TaskCompletionSource;

    struct State {
        std::mutex mutex;
        bool completed = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<Continuation> continuations;

        bool TryComplete(std::optional<T> result, std::exception_ptr failure, const Task& task)
        {
            std::vector<Continuation> waiting;
            {
                std::lock_guard lock(mutex);
                if (completed) return false;
                completed = true;
                value = std::move(result);
                error = std::move(failure);
                waiting.swap(continuations);
            }
            for (auto& continuation : waiting) continuation(task);
            return true;
        }
    };

    Task() : state(std::make_shared<State>()) {}
    std::shared_ptr<State> state;
};

template <typename T>
class TaskCompletionSource {
public:
    Task<T> GetTask() const { return task; }
    bool TrySetResult(T value) { return task.state->TryComplete(std::move(value), nullptr, task); }
    bool TrySetException(std::exception_ptr error) { return task.state->TryComplete(std::nullopt, std::move(error), task); }

private:
    Task<T> task;
};

} // namespace Mirvalen
