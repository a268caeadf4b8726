/*
 * Steps coroutines on the engine's passes. A co_await stores a wait record in the routine's
 * promise and suspends; Run later follows the child links from the top frame to the innermost one,
 * asks Ready whether that wait is over, and has Advance resume it. Frame and pass counts noted at
 * the await keep a wait from ending in the pass that began it. A shared RoutineState owns the top
 * frame, while handles only observe it; Stop destroys the frame, or leaves that to Advance while
 * the routine is on the stack.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/internal/guard.h"
#include "platform/engine/internal/routine_scheduler.h"
#include "platform/engine/time.h"

namespace Platform {
namespace {

using Kind = Internal::RoutineWait::Kind;

// Awaits receive no scheduler argument, so they find the pass counters through this pointer. The
// newest scheduler is current, and its destructor puts the previous one back.
Internal::RoutineScheduler* currentScheduler = nullptr;

// Negative and NaN waits end at the first chance instead of never.
double SafeSeconds(float seconds) { return seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

std::uint64_t FrameMark() { return Time::FrameCount(); }

Internal::RoutineWait MakeWait(Kind kind, std::uint64_t mark = 0, double until = 0.0)
{
    Internal::RoutineWait wait;
    wait.kind = kind;
    wait.mark = mark;
    wait.until = until;
    return wait;
}

} // namespace

// An empty handle, or one whose state has been dropped, reads as not running. A routine that was
// stopped from within its own step still reads as running until that step returns.
bool RoutineHandle::IsRunning() const
{
    const auto s = state.lock();
    return s && !s->finished;
}

std::suspend_always Routine::promise_type::await_transform(NextFrame)
{
    wait = MakeWait(Kind::Frame, FrameMark());
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w)
{
    // At time 2.0 a wait of 0.5 ends in the first frame pass at or after 2.5. The frame mark makes
    // even a zero wait last until the next frame.
    wait = MakeWait(Kind::ScaledTime, FrameMark(), Time::GetTimeAsDouble() + SafeSeconds(w.seconds));
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w)
{
    wait = MakeWait(Kind::RealTime, FrameMark(), Time::UnscaledTimeAsDouble() + SafeSeconds(w.seconds));
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w)
{
    wait = MakeWait(Kind::Condition, FrameMark());
    // The stored function says whether to keep waiting, so the predicate is negated. An empty
    // predicate is not wrapped, since calling it would throw; the wait then ends in the next
    // frame.
    if (w.predicate) wait.keepWaiting = [p = std::move(w.predicate)] { return !p(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w)
{
    wait = MakeWait(Kind::Condition, FrameMark());
    wait.keepWaiting = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(std::shared_ptr<YieldInstruction> instruction)
{
    wait = MakeWait(Kind::Condition, FrameMark());
    // The capture shares ownership, so the instruction lives as long as the wait that polls it.
    if (instruction) wait.keepWaiting = [i = std::move(instruction)] { return i->KeepWaiting(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame)
{
    const auto* s = Internal::RoutineScheduler::Current();
    // The mark is the number of passes begun so far. With 4 passes done, the next one raises the
    // count to 5 and ends the wait; a routine that waits again during pass 5 resumes in pass 6.
    wait = MakeWait(Kind::EndOfFrame, s ? s->EndOfFramePasses() : 0);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate)
{
    const auto* s = Internal::RoutineScheduler::Current();
    wait = MakeWait(Kind::FixedUpdate, s ? s->FixedUpdatePasses() : 0);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine nested)
{
    if (child) child.destroy();
    child = nested.Release();
    if (!child) {
        // An empty (moved-from) routine has nothing to run: treat it as a one-frame wait rather than hang.
        wait = MakeWait(Kind::Frame, FrameMark());
        return {};
    }
    // No mark is needed: Advance enters the child in the same step, and Run looks only at the
    // innermost frame.
    wait = MakeWait(Kind::Child);
    child.promise().parent = this;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle awaited)
{
    wait = MakeWait(Kind::Other, FrameMark());
    // Only the other routine's state is watched, without keeping it alive. If it has finished or
    // is gone, the wait ends in the next frame.
    wait.other = awaited.state;
    return {};
}

namespace Internal {

RoutineScheduler::RoutineScheduler() : previous(currentScheduler) { currentScheduler = this; }

RoutineScheduler::~RoutineScheduler()
{
    // Frames are destroyed while this scheduler is still current, because destructors of their
    // locals may start or stop routines.
    StopEverything();
    currentScheduler = previous;
}

RoutineScheduler* RoutineScheduler::Current() { return currentScheduler; }

// Runs the routine up to its first wait before returning, so a routine that never waits is already
// finished when the caller gets the handle.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
    auto state = std::make_shared<RoutineState>();
    state->top = routine.Release();
    state->owned = owner != nullptr;
    state->owner = owner;
    if (!state->top) {
        state->finished = true;
        return RoutineHandle(state);
    }
    // Listed before the first step so that StopAll, called from inside that step, can find it.
    routines.push_back(state);
    Advance(*state, state->top);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    if (auto state = handle.state.lock()) Stop(*state);
}

void RoutineScheduler::Stop(RoutineState& state)
{
    if (state.finished) return;
    if (state.running) {
        // Its frame is on the stack: Advance frees it when the current step returns.
        state.stopRequested = true;
        return;
    }
    // Set before the frame is destroyed, so that a destructor in the frame that stops the same
    // routine returns at once instead of destroying it twice.
    state.finished = true;
    if (state.top) state.top.destroy();
    state.top = {};
}

void RoutineScheduler::StopAll(const Component& owner)
{
    // Walks a copy because stopping a routine runs destructors, which may start others and so
    // change the list.
    for (const auto& state : std::vector(routines)) {
        if (state->owned && state->owner.Get() == &owner) Stop(*state);
    }
}

void RoutineScheduler::StopEverything()
{
    // Destroying a frame runs its locals' destructors, which may stop or start routines: work on a copy.
    while (!routines.empty()) {
        auto all = std::exchange(routines, {});
        for (const auto& state : all) Stop(*state);
    }
}

bool RoutineScheduler::OwnerGone(const RoutineState& state) const
{
    // The flag separates a global routine from one whose owner was destroyed; the owner handle
    // reads as null in both cases.
    if (!state.owned) return false;
    const Component* owner = state.owner.Get();
    return !owner || !owner->RoutinesMayRun();
}

bool RoutineScheduler::Ready(RoutineWait& wait, RoutinePass pass, RoutineState& state)
{
    switch (wait.kind) {
    case Kind::EndOfFrame: return pass == RoutinePass::EndOfFrame && endOfFramePasses > wait.mark;
    case Kind::FixedUpdate: return pass == RoutinePass::FixedUpdate && fixedUpdatePasses > wait.mark;
    case Kind::Child: return false;
    default: break;
    }
    // The remaining kinds end only in a frame pass, and only in a later frame than the one that
    // began the wait: a mark of 10 is passed at frame 11.
    if (pass != RoutinePass::Frame || Time::FrameCount() <= wait.mark) return false;
    switch (wait.kind) {
    case Kind::ScaledTime: return Time::GetTimeAsDouble() >= wait.until;
    case Kind::RealTime: return Time::UnscaledTimeAsDouble() >= wait.until;
    case Kind::Condition:
        if (!wait.keepWaiting) return true;
        try {
            return !wait.keepWaiting();
        } catch (const std::exception& e) {
            // Fail destroys the frame that holds this wait, so nothing after it may touch the
            // wait; the false result keeps Run from resuming it.
            Fail(state, e.what());
        } catch (...) {
            Fail(state, "unknown exception");
        }
        return false;
    case Kind::Other: {
        const auto other = wait.other.lock();
        return !other || other->finished;
    }
    default: return true;
    }
}

void RoutineScheduler::Fail(RoutineState& state, const char* message)
{
    const Component* owner = state.owner.Get();
    LogCallbackError(owner ? "a routine of " + Describe(*owner) : std::string("a global routine"), message);
    Stop(state);
}

// One call may resume several frames: it goes down into a newly awaited child and back up to the
// caller when a child ends, until some frame has to wait for a later pass.
void RoutineScheduler::Advance(RoutineState& state, Routine::Handle leaf)
{
    state.running = true;
    Routine::Handle h = leaf;
    while (true) {
        h.resume();
        auto& promise = h.promise();
        // An error in a nested routine ends the whole routine; it is not rethrown into the
        // awaiting parent.
        if (promise.error) {
            try {
                std::rethrow_exception(std::exchange(promise.error, {}));
            } catch (const std::exception& e) {
                // Cleared before Fail because Stop only records a request while the routine counts
                // as running, and the frame would not be freed.
                state.running = false;
                Fail(state, e.what());
            } catch (...) {
                state.running = false;
                Fail(state, "unknown exception");
            }
            return;
        }
        // The step itself may have stopped the routine, or destroyed or disabled its owner, so
        // this is checked before going up or down.
        if (state.stopRequested || OwnerGone(state)) break;
        if (h.done()) {
            if (!promise.parent) {
                state.finished = true;
                break;
            }
            // A nested routine ended: its caller goes on in the same pass.
            auto* parent = promise.parent;
            // The parent pointer was read first because the promise that holds it is destroyed
            // together with the child's frame.
            parent->child.destroy();
            parent->child = {};
            h = Routine::Handle::from_promise(*parent);
            continue;
        }
        if (promise.wait.kind == Kind::Child && promise.child) {
            h = promise.child;
            continue;
        }
        break;
    }
    state.running = false;
    if (state.finished || state.stopRequested || OwnerGone(state)) {
        // Stop returns early for a finished routine, so the flag is cleared to let it free the top
        // frame; Stop then sets it again.
        state.finished = false;
        state.stopRequested = false;
        Stop(state);
    }
}

void RoutineScheduler::Run(RoutinePass pass)
{
    // Counted before any routine is stepped, so waits begun earlier see a count above their mark,
    // while waits begun during this pass do not.
    if (pass == RoutinePass::EndOfFrame) ++endOfFramePasses;
    if (pass == RoutinePass::FixedUpdate) ++fixedUpdatePasses;
    // Routines started during the pass ran their first step already and wait for the next pass. The pass walks a
    // copy kept between passes, so a steady set of routines allocates nothing.
    passList.assign(routines.begin(), routines.end());
    for (const auto& state : passList) {
        // A routine stepped earlier in this pass may have stopped this one, and one that is
        // already on the stack must not be resumed again.
        if (state->finished || state->running) continue;
        if (OwnerGone(*state)) {
            Stop(*state);
            continue;
        }
        auto* leaf = &state->top.promise();
        while (leaf->child) leaf = &leaf->child.promise();
        // The finished flag is read again because evaluating the wait may end the routine, leaving
        // no frame to resume.
        if (Ready(leaf->wait, pass, *state) && !state->finished) {
            Advance(*state, Routine::Handle::from_promise(*leaf));
        }
    }
    // Drops the shared references but keeps the vector's capacity for the next pass.
    passList.clear();
    Compact();
}

void RoutineScheduler::Compact()
{
    // Dropping a finished state also expires its handles, unless someone still holds the state for
    // the moment.
    std::erase_if(routines, [](const auto& s) { return s->finished; });
}

} // namespace Internal
} // namespace Platform
