// Routine: a resumable per-frame procedure written as a C++20 coroutine, started on a component (or globally) and
// resumed by the frame loop when what it awaits is ready.
//
//   // given: struct Lamp : Platform::Component { void Toggle(); };  Lamp& lampComponent;
//   Platform::Routine Blink(Platform::Ref<Lamp> lamp) {            // parameters by value
//       while (lamp) { lamp->Toggle(); co_await Platform::WaitForSeconds{0.5f}; }
//   }
//   auto handle = lampComponent.StartRoutine(Blink(lampComponent));
//
// What a routine may await, and when it resumes (see engine.h for the phase order):
// - NextFrame{}                     the routine pass of the next frame (after Update)
// - WaitForSeconds{s}               the first routine pass at which s seconds of scaled time have passed; never at
//                                   time scale 0. A negative or NaN s counts as 0.
// - WaitForSecondsRealtime{s}       the same in unscaled time
// - WaitUntil{pred} / WaitWhile{pred} polled once per routine pass from the next frame on
// - std::shared_ptr<YieldInstruction> (custom waits, AsyncOperation) polled like WaitUntil
// - WaitForEndOfFrame{}             the end-of-frame pass of this frame (of the next one when already in it)
// - WaitForFixedUpdate{}            after the FixedUpdate calls and physics of the next fixed step
// - another Routine (by value)      runs it nested at once; the caller resumes in the same pass in which it ends
// - a RoutineHandle                 the first routine pass that finds that routine ended or stopped: the pass in
//                                   which it ends when it was started before the waiting one, else the next
//
// Rules: every wait but the nested routine resumes at the earliest in the pass after the one in which it was made.
// Within a pass, routines are stepped in the order they were started.
// Take coroutine parameters by value: references dangle across a suspension. Never make a capturing lambda a
// coroutine: its captures live in the closure, which is gone when the routine resumes; write a function taking the
// values as parameters instead. An exception escaping a step is logged and ends the routine. A routine never resumes
// after its owner is destroyed or deactivated. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Platform {

namespace Internal {
struct RoutineState;
class RoutineScheduler;
} // namespace Internal

class Routine;

// Base of waits that decide for themselves; KeepWaiting is asked once per routine pass.
class YieldInstruction {
public:
    virtual ~YieldInstruction() = default;
    virtual bool KeepWaiting() = 0;
};

struct NextFrame {};
struct WaitForSeconds {
    float seconds = 0.0f;
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// Names a started routine. IsRunning is false for an empty handle (a start that failed) and turns false when the
// routine ends or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b)
    {
        return !a.state.owner_before(b.state) && !b.state.owner_before(a.state);
    }

private:
    friend class Internal::RoutineScheduler;
    friend class Routine;
    explicit RoutineHandle(std::weak_ptr<Internal::RoutineState> s) : state(std::move(s)) {}
    std::weak_ptr<Internal::RoutineState> state;
};

namespace Internal {
// What a suspended routine waits for; filled by the promise's await_transform, read by the scheduler.
struct RoutineWait {
    enum class Kind { None, Frame, ScaledTime, RealTime, Condition, EndOfFrame, FixedUpdate, Child, Other };
    Kind kind = Kind::None;
    std::uint64_t mark = 0;   // the counter value when the wait was made
    double until = 0.0;       // for the time waits
    std::function<bool()> keepWaiting;
    std::weak_ptr<RoutineState> other;
};
} // namespace Internal

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Internal::RoutineWait wait;
        Handle child;                 // the nested routine being awaited, owned
        promise_type* parent = nullptr;
        std::exception_ptr error;

        ~promise_type()
        {
            if (child) child.destroy();
        }
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForSeconds wait);
        std::suspend_always await_transform(WaitForSecondsRealtime wait);
        std::suspend_always await_transform(WaitUntil wait);
        std::suspend_always await_transform(WaitWhile wait);
        std::suspend_always await_transform(std::shared_ptr<YieldInstruction> instruction);
        template <typename T>
            requires std::is_base_of_v<YieldInstruction, T>
        std::suspend_always await_transform(std::shared_ptr<T> instruction)
        {
            return await_transform(std::shared_ptr<YieldInstruction>(std::move(instruction)));
        }
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitForFixedUpdate);
        std::suspend_always await_transform(Routine nested);
        std::suspend_always await_transform(RoutineHandle other);
    };

    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (handle) handle.destroy();
    }

private:
    friend class Internal::RoutineScheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    Handle handle;
};

} // namespace Platform
