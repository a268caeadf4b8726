/*
 * Checks when routines are stepped and what ends them, by starting small coroutines on a probe
 * component or on the engine and running frames by hand. Each coroutine reports through a pointer
 * to a counter, flag, trace or journal. A start already runs the body to its first wait, so tests
 * read the value right after it and again after some frames. Only the pointer is copied into the
 * coroutine frame, so what it points to must stay alive while frames are run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/probe_test_support.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;

class RoutineTest : public ::Testing::EngineTest {
protected:
    Component& Owner(std::string name = "Owner") { return Make(std::move(name)).AddComponent<Probes::Probe>(); }
};

Routine WaitScaled(float seconds, bool* done)
{
    co_await WaitForSeconds{seconds};
    *done = true;
}

Routine WaitReal(float seconds, bool* done)
{
    co_await WaitForSecondsRealtime{seconds};
    *done = true;
}

// Counts its own steps: after the start and n routine passes the count is n + 1. It never returns,
// so it ends only when something stops it.
Routine CountFrames(int* count)
{
    while (true) {
        ++*count;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, ScaledWaitHoldsAtTimeScaleZeroWhileRealtimeWaitFinishes)
{
    Component& owner = Owner();
    bool scaled = false;
    bool real = false;
    owner.StartRoutine(WaitScaled(2.0f, &scaled));
    owner.StartRoutine(WaitReal(2.0f, &real));
    // Set after both starts, so the waits are already pending when scaled time freezes. Only the
    // realtime wait sees the 2.1 seconds pass.
    Time::SetTimeScale(0.0f);
    AdvanceSeconds(2.1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    Time::SetTimeScale(1.0f);
    // Scaled time starts counting only now: 1.9 of the 2 seconds, then 2.1. The 0.1 margins are
    // there because a wait ends on a routine pass, not at an exact moment.
    AdvanceSeconds(1.9);
    EXPECT_FALSE(scaled);
    AdvanceSeconds(0.2);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, RoutineRunsToItsFirstWaitAtOnceThenOncePerFrame)
{
    int count = 0;
    Owner().StartRoutine(CountFrames(&count));
    EXPECT_EQ(count, 1);
    Frames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, RoutineDiesWithItsComponentAndWithDeactivation)
{
    int destroyedCount = 0;
    Component& doomed = Owner("Doomed");
    doomed.StartRoutine(CountFrames(&destroyedCount));
    int hiddenCount = 0;
    Component& hidden = Owner("Hidden");
    const RoutineHandle hiddenRoutine = hidden.StartRoutine(CountFrames(&hiddenCount));
    int disabledCount = 0;
    Component& disabled = Owner("Disabled");
    disabled.StartRoutine(CountFrames(&disabledCount));
    // Brings all three counts to 2, one step from the start and one from this frame, so a later
    // value of 2 means that no further step ran.
    Frame();

    Destroy(doomed);
    hidden.GetGameObject().SetActive(false);
    disabled.SetEnabled(false);
    Frames(3);
    EXPECT_EQ(destroyedCount, 2) << "marked in frame 1: no step after the mark";
    EXPECT_EQ(hiddenCount, 2);
    EXPECT_FALSE(hiddenRoutine.IsRunning());
    // Two steps so far plus three frames give 5: disabling the component, unlike deactivating its
    // object, leaves the routine running.
    EXPECT_EQ(disabledCount, 5) << "a disabled component's routines go on, as in the engine";

    hidden.GetGameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(hiddenCount, 2) << "reactivation does not revive a stopped routine";
}

TEST_F(RoutineTest, StartOnInactiveObjectFails)
{
    ::Testing::LogCapture log;
    Component& owner = Owner("Asleep");
    owner.GetGameObject().SetActive(false);
    int count = 0;
    EXPECT_FALSE(owner.StartRoutine(CountFrames(&count)).IsRunning());
    // A Routine is created suspended, so a refused start runs none of the body, not even the part
    // before the first wait.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "game object 'Asleep' is inactive"));
}

Routine Child(std::vector<std::string>* trace)
{
    trace->push_back("child start");
    co_await NextFrame{};
    trace->push_back("child end");
}

Routine Parent(std::vector<std::string>* trace)
{
    trace->push_back("parent start");
    co_await Child(trace);
    trace->push_back("parent after child");
    co_await NextFrame{};
    trace->push_back("parent end");
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndItsCallerResumesInTheSamePass)
{
    std::vector<std::string> trace;
    const RoutineHandle handle = Owner().StartRoutine(Parent(&trace));
    EXPECT_THAT(trace, ElementsAre("parent start", "child start"));
    // One pass ends the child and resumes the parent, which then makes a wait of its own. That
    // wait is not ready before the next pass, so the parent still runs after this frame.
    Frame();
    EXPECT_THAT(trace, ElementsAre("parent start", "child start", "child end", "parent after child"));
    EXPECT_TRUE(handle.IsRunning());
    Frame();
    EXPECT_EQ(trace.back(), "parent end");
    EXPECT_FALSE(handle.IsRunning());
}

Routine AwaitOther(RoutineHandle other, bool* done)
{
    co_await other;
    *done = true;
}

Routine WaitFlag(const bool* flag, std::string* phase)
{
    // The lambda may capture because it is a plain predicate kept in the wait, not a coroutine
    // itself.
    co_await WaitUntil{[flag] { return *flag; }};
    *phase = "until";
    co_await WaitWhile{[flag] { return *flag; }};
    *phase = "while";
}

TEST_F(RoutineTest, ConditionsAndAwaitedRoutinesArePolledEachFrame)
{
    Component& owner = Owner();
    bool flag = false;
    std::string phase;
    const RoutineHandle waiting = owner.StartRoutine(WaitFlag(&flag, &phase));
    bool followerDone = false;
    // Start order matters: the follower is stepped after the routine it awaits and so can see its
    // end in the same pass. Started first, it would need one more frame.
    owner.StartRoutine(AwaitOther(waiting, &followerDone));
    Frames(2);
    EXPECT_EQ(phase, "");
    flag = true;
    Frame();
    EXPECT_EQ(phase, "until");
    // Resuming from the first condition only brings the routine to the second, which is polled
    // from the next frame on, so it has not ended yet.
    EXPECT_FALSE(followerDone);
    flag = false;
    Frame();
    EXPECT_EQ(phase, "while");
    EXPECT_TRUE(followerDone) << "started later, it sees the end in the same pass";
}

class CountdownWait : public YieldInstruction {
public:
    explicit CountdownWait(int polls) : remaining(polls) {}
    // Every poll changes the count, so an extra poll in a frame would show. Starting from 3, the
    // polls leave 2, 1 and 0, and the third lets the routine go on.
    bool KeepWaiting() override { return --remaining > 0; }
    int remaining;
};

Routine AwaitCustom(std::shared_ptr<CountdownWait> wait, bool* done)
{
    co_await wait;
    *done = true;
}

TEST_F(RoutineTest, CustomWaitIsPolledOncePerFrame)
{
    auto wait = std::make_shared<CountdownWait>(3);
    bool done = false;
    Owner().StartRoutine(AwaitCustom(wait, &done));
    Frames(2);
    EXPECT_FALSE(done);
    EXPECT_EQ(wait->remaining, 1);
    Frame();
    EXPECT_TRUE(done);
}

Routine PhaseProbe(Probes::Journal* journal)
{
    co_await WaitForEndOfFrame{};
    journal->Add("routine.EndOfFrame");
    co_await WaitForFixedUpdate{};
    journal->Add("routine.FixedUpdate");
    co_await NextFrame{};
    journal->Add("routine.NextFrame");
}

TEST_F(RoutineTest, EndOfFrameAndFixedUpdateWaitsResumeAtTheirPhases)
{
    // Static because the probe, which writes to the journal from its callbacks, is not destroyed
    // in the test body. It keeps its entries between runs, hence the Clear.
    static Probes::Journal journal;
    journal.Clear();
    GameObject& object = Make("A");
    Probes::Probe& probe = Probes::Probe::Add(object, journal);
    Frame();
    journal.Clear();
    probe.StartRoutine(PhaseProbe(&journal));
    // One frame for each wait: the end of the first, the fixed step of the second, then the
    // routine pass of the third. NextFrame is awaited during the second frame's fixed step, yet
    // that frame's own routine pass does not resume it.
    Frames(3);
    EXPECT_THAT(journal.Only({"EndOfFrame", "FixedUpdate", "NextFrame", "Update", "LateUpdate"}),
                ElementsAre("A.FixedUpdate", "A.Update", "A.LateUpdate", "routine.EndOfFrame",     //
                            "A.FixedUpdate", "routine.FixedUpdate", "A.Update", "A.LateUpdate",     //
                            "A.FixedUpdate", "A.Update", "routine.NextFrame", "A.LateUpdate"));
}

Routine Throwing(int* steps)
{
    ++*steps;
    co_await NextFrame{};
    ++*steps;
    throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, ExceptionInAStepIsLoggedAndEndsTheRoutine)
{
    ::Testing::LogCapture log;
    int steps = 0;
    const RoutineHandle handle = Owner("Thrower").StartRoutine(Throwing(&steps));
    Frames(3);
    // One step at the start and one in the first frame, which throws. The other two frames must
    // not resume the routine.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(log.Contains(LogType::Error, "a routine of 'Thrower' (Platform::Probes::Probe): routine broke"));
}

Routine StopsItself(Component* owner, int* steps)
{
    ++*steps;
    // A coroutine can be destroyed only while it is suspended, so the step that makes this call
    // still runs on to the co_await below. The increment after it must not happen.
    owner->StopAllRoutines();
    co_await NextFrame{};
    ++*steps;
}

TEST_F(RoutineTest, StoppingFromInsideOrOutsideEndsTheRoutine)
{
    Component& owner = Owner();
    int selfSteps = 0;
    owner.StartRoutine(StopsItself(&owner, &selfSteps));
    int count = 0;
    // Started after the first routine stopped everything on this owner, so that call does not
    // touch it and only StopRoutine ends it.
    const RoutineHandle counting = owner.StartRoutine(CountFrames(&count));
    owner.StopRoutine(counting);
    Frames(2);
    EXPECT_EQ(selfSteps, 1);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(counting.IsRunning());
}

TEST_F(RoutineTest, GlobalRoutineOutlivesSceneObjects)
{
    int count = 0;
    // No component owns this routine, so it ends here only through the engine's own StopRoutine.
    const RoutineHandle handle = Engine().StartRoutine(CountFrames(&count));
    Frames(2);
    EXPECT_EQ(count, 3);
    Engine().StopRoutine(handle);
    Frame();
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, NegativeWaitEndsNextFrame)
{
    bool done = false;
    Owner().StartRoutine(WaitScaled(-5.0f, &done));
    // A wait of no length still suspends: it is over at the next routine pass, not within the
    // start.
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

} // namespace
} // namespace Platform
