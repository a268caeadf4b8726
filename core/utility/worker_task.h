// WorkerTask: one unit of work a Worker runs — started by Execute, finished by the task itself calling Success or
// Fail, possibly frames later. A task also tells the worker which queued neighbours it cancels out.
//
//   // given: struct Window { void Hide(std::function<void()> done); }; std::shared_ptr<Window> window;
//   // given: bool IsShowOf(const WorkerTask& task, const std::shared_ptr<Window>& window);
//   class HideTask : public WorkerTask {
//       void Execute() override { WorkerTask::Execute(); window->Hide([this] { Success(); }); }
//       bool WouldCancel(const WorkerTask& earlier) const override { return IsShowOf(earlier, window); }
//   };
#pragma once

namespace Mirvalen {

class WorkerTask {
public:
    enum class State { Idle = 0, Running = 1, Succeded = 2, Failed = 3, Aborted = 4 };

    virtual ~WorkerTask() = default;

    State CurrentState() const { return state; }
    bool IsFinished() const { return state > State::Running; }

    // Starts the work; overrides call this first to become Running.
    virtual void Execute() { state = State::Running; }
    virtual void Abort() { state = State::Aborted; }
    // False when the task has become pointless by its turn: it is aborted instead of executed.
    virtual bool IsValidTask() const { return true; }
    // Whether this task, queued right after `earlier`, makes both unnecessary (a hide right after a show).
    virtual bool WouldCancel(const WorkerTask& earlier) const = 0;
    // Whether both tasks do the same thing.
    virtual bool IsTheSameAs(const WorkerTask& other) const = 0;
    // Whether this task, queued two places after `earlier` (which IsTheSameAs it), may take `between` away with
    // `earlier`. A task whose neighbours can belong to someone else narrows this, so that no one's request is lost.
    virtual bool CollapsesAcross(const WorkerTask& between) const
    {
        (void)between;
        return true;
    }
    // Called once when the worker drops this task without running it (a cancel-out, a collapse, RemoveTask,
    // ClearTasks, or a registration refused as the same as the running one), after the worker's lists are settled:
    // the handler may register, remove or lock again.
    virtual void Discarded() {}

    void Success() { state = State::Succeded; }
    void Fail() { state = State::Failed; }

private:
    State state = State::Idle;
};

} // namespace Mirvalen
