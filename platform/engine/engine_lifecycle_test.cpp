// Pins the lifecycle order written down in engine.h with recording probes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/probe_test_support.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform {
namespace {

using Probes::Journal;
using Probes::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The journal's base comes first, so it is constructed before the engine fixture and destroyed
// after it. Probes that still report OnDisable or OnDestroy during the fixture's destruction then
// have a journal to write to.
class LifecycleTest : public Probes::JournalOwner, public ::Testing::EngineTest {
};

TEST_F(LifecycleTest, FullLifecycleRunsInOrderParentBeforeChild)
{
    GameObject& parent = Make("Parent");
    // Deactivated before the child and the probes exist, so neither AddComponent wakes anything
    // and both components wait for the activation below.
    parent.SetActive(false);
    GameObject& child = Make("Child", &parent.GetTransform());
    Probe::Add(parent, journal);
    Probe::Add(child, journal);
    EXPECT_THAT(journal.entries, IsEmpty()) << "an inactive object wakes only when activated";

    // This one call wakes both objects. Awake and OnEnable come in pairs per component, not all
    // Awakes first.
    parent.SetActive(true);
    Frame();
    Destroy(parent);
    Frame();

    EXPECT_THAT(journal.entries,
                ElementsAre("Parent.Awake", "Parent.OnEnable", "Child.Awake", "Child.OnEnable",                  //
                            "Parent.Start", "Child.Start",                                                      //
                            "Parent.FixedUpdate", "Child.FixedUpdate", "Parent.Update", "Child.Update",         //
                            "Parent.LateUpdate", "Child.LateUpdate",                                            //
                            // The frame of the Destroy: marked objects get no update calls, then go at its end.
                            "Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy", "Child.OnDestroy"));
}

// No frame is run before the check, which proves that both callbacks come from inside AddComponent
// and not from a start point.
TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentOnActiveObjects)
{
    GameObject& object = Make("A");
    Probe::Add(object, journal);
    EXPECT_THAT(journal.entries, ElementsAre("A.Awake", "A.OnEnable"));
}

// Creating an object changes the hierarchy, so the LateUpdate list of the same frame is taken anew
// and already holds the spawned probe. Only its missing Start keeps it from being called, hence no
// Spawned.LateUpdate before Spawned.Start.
TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsBeforeItsFirstUpdateNextFrame)
{
    GameObject& spawner = Make("Spawner");
    Probe& probe = Probe::Add(spawner, journal);
    Frame();
    journal.Clear();
    probe.actions["Update"] = [this](Probe& self) {
        // Removes itself, so the second frame does not spawn another object.
        self.actions.erase("Update");
        Probe::Add(Make("Spawned"), journal);
    };
    Frame();
    Frame();
    const auto spawned = journal.Only({"Awake", "Start", "Update", "LateUpdate"});
    EXPECT_THAT(spawned, ElementsAre("Spawner.Update", "Spawned.Awake", "Spawner.LateUpdate", "Spawned.Start",
                                     "Spawner.Update", "Spawned.Update", "Spawner.LateUpdate", "Spawned.LateUpdate"));
}

// Second was made after First and so comes later in the traversal: its Update is still due when
// First destroys it. The warm-up frame gets both Starts done, so the skip can only come from the
// destroy mark.
TEST_F(LifecycleTest, DestroyDuringTraversalSkipsTheRestOfTheFrameAndFreesAtItsEnd)
{
    GameObject& first = Make("First");
    GameObject& second = Make("Second");
    Probe& killer = Probe::Add(first, journal);
    Probe::Add(second, journal);
    Ref<GameObject> victim(second);
    Frame();
    journal.Clear();
    killer.actions["Update"] = [&](Probe&) { Destroy(second); };
    Frame();
    EXPECT_FALSE(victim);
    EXPECT_THAT(journal.Only({"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
                ElementsAre("First.Update", "First.LateUpdate", "Second.OnDisable", "Second.OnDestroy"));
}

// Only the parent is passed to Destroy, yet the child goes with it at the end of the frame. Once
// an object is freed, a Ref tests false and Get returns null, while using the arrow operator
// throws.
TEST_F(LifecycleTest, DestroyedObjectStaysReachableUntilTheEndOfTheFrame)
{
    GameObject& object = Make("Doomed");
    GameObject& child = Make("Child", &object.GetTransform());
    Probe::Add(child, journal);
    Ref<GameObject> handle(object);
    Ref<Probe> childProbe(child.GetComponent<Probe>());
    Destroy(object);
    EXPECT_TRUE(handle) << "Destroy only marks";
    EXPECT_EQ(object.GetComponentInChildren<Probe>(), childProbe.Get());
    Frame();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(childProbe.Get(), nullptr);
    EXPECT_THROW((void)childProbe->Name(), MissingReferenceError);
}

// Broken is made first, so its exception comes before Healthy's turn. It also keeps its own
// LateUpdate: a throw ends that one callback and does not disable the component.
TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersStillRun)
{
    ::Testing::LogCapture log;
    GameObject& broken = Make("Broken");
    Probe::Add(broken, journal).actions["Update"] = [](Probe&) { throw std::runtime_error("wheel fell off"); };
    Probe::Add(Make("Healthy"), journal);
    Frame();
    EXPECT_TRUE(log.Contains(LogType::Error, "Update of 'Broken' (Platform::Probes::Probe): wheel fell off"));
    EXPECT_THAT(journal.Only({"Update", "LateUpdate"}),
                ElementsAre("Broken.Update", "Healthy.Update", "Broken.LateUpdate", "Healthy.LateUpdate"));
}

TEST_F(LifecycleTest, EnableFlagAndActiveFlagGateCallbacksSeparately)
{
    GameObject& object = Make("A");
    Probe& probe = Probe::Add(object, journal);
    Frame();
    journal.Clear();

    probe.SetEnabled(false);
    Frame();
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    object.SetActive(false);
    // Neither call adds an entry. Deactivation finds OnDisable already sent by SetEnabled(false),
    // and activation stops at the enabled flag.
    object.SetActive(true);
    EXPECT_THAT(journal.entries, ElementsAre("A.OnDisable")) << "a disabled component gets nothing from activation";

    journal.Clear();
    probe.SetEnabled(true);
    // The started flag survives disabling, so this frame goes straight to Update.
    Frame();
    EXPECT_THAT(journal.Only({"OnEnable", "Start", "Update"}), ElementsAre("A.OnEnable", "A.Update"))
        << "Start runs once only";
}

// Second is already in the list taken for this Update phase when First disables it, so it must be
// skipped by the check at its turn, not by its absence from the list.
TEST_F(LifecycleTest, ComponentDisabledBeforeItsTurnIsSkipped)
{
    Probe& first = Probe::Add(Make("First"), journal);
    Probe& second = Probe::Add(Make("Second"), journal);
    Frame();
    journal.Clear();
    first.actions["Update"] = [&](Probe&) { second.SetEnabled(false); };
    Frame();
    EXPECT_THAT(journal.Only({"Update"}), ElementsAre("First.Update"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables)
{
    GameObject& hidden = Make("Hidden");
    hidden.SetActive(false);
    GameObject& object = Make("A");
    Probe::Add(object, journal);
    // Drops the Awake and OnEnable from adding the probe, leaving only what the two SetParent
    // calls cause.
    journal.Clear();
    object.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(object.ActiveInHierarchy());
    // Back at the root the object is active again. Awake does not repeat, since the component is
    // already awakened.
    object.GetTransform().SetParent(nullptr);
    EXPECT_THAT(journal.entries, ElementsAre("A.OnDisable", "A.OnEnable"));
}

// No frame is run, so every entry comes from inside the call itself. Six calls give four entries:
// the repeated SetPaused(true) and the second Quit change nothing. SetFocus(false) counts as a
// change because an engine starts focused.
TEST_F(LifecycleTest, ApplicationStateReachesEnabledComponentsOnChangeOnly)
{
    Probe::Add(Make("A"), journal);
    Probe& off = Probe::Add(Make("Off"), journal);
    off.SetEnabled(false);
    journal.Clear();
    Engine().SetPaused(true);
    Engine().SetPaused(true);
    Engine().SetFocus(false);
    Engine().SetPaused(false);
    Engine().Quit();
    Engine().Quit();
    EXPECT_THAT(journal.entries, ElementsAre("A.Pause(true)", "A.Focus(false)", "A.Pause(false)", "A.Quit"));
    EXPECT_TRUE(Engine().IsQuitRequested());
}

TEST_F(LifecycleTest, FrameHooksRunAtTheirPhasesAndAThrowingHandlerSparesTheOthers)
{
    ::Testing::LogCapture log;
    Probe::Add(Make("A"), journal);
    Frame();
    journal.Clear();
    // The inner lambda takes any arguments, so one recorder fits both the hooks without a
    // parameter and PhysicsStep, which passes the fixed delta.
    auto record = [this](const char* name) { return [this, name](auto&&...) { journal.Add(std::string("hook.") + name); }; };
    Engine().FrameStarted().Add(record("FrameStarted"));
    Engine().PhysicsStep().Add(record("PhysicsStep"));
    // Added ahead of the recording handler on the same hook, so the recorded entry shows that
    // handlers after a throwing one still run.
    Engine().BeforeUpdate().Add([] { throw std::runtime_error("hook failed"); });
    Engine().BeforeUpdate().Add(record("BeforeUpdate"));
    Engine().AfterLateUpdate().Add(record("AfterLateUpdate"));
    Engine().FrameEnded().Add(record("FrameEnded"));
    Frame();
    EXPECT_THAT(journal.entries, ElementsAre("hook.FrameStarted", "A.FixedUpdate", "hook.PhysicsStep",
                                             "hook.BeforeUpdate", "A.Update", "A.LateUpdate", "hook.AfterLateUpdate",
                                             "hook.FrameEnded"));
    EXPECT_TRUE(log.Contains(LogType::Error, "Engine.BeforeUpdate: hook failed"));
}

TEST_F(LifecycleTest, DestroyImmediateDuringOwnCallbackFallsBackToEndOfFrame)
{
    ::Testing::LogCapture log;
    GameObject& object = Make("Self");
    Probe& probe = Probe::Add(object, journal);
    Ref<GameObject> handle(object);
    // The object asks to be freed while its own Update is on the stack, so the request is turned
    // into a mark and a warning is logged.
    probe.actions["Update"] = [](Probe& self) { DestroyImmediate(self.GetGameObject()); };
    Frame();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.Contains(LogType::Warning, "'Self' is running a callback"));

    GameObject& other = Make("Other");
    Ref<GameObject> otherHandle(other);
    // Nothing of this object is running, so it is gone when the call returns, without a frame.
    DestroyImmediate(other);
    EXPECT_FALSE(otherHandle);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject)
{
    ::Testing::LogCapture log;
    GameObject& object = Make("A");
    Probe& probe = Probe::Add(object, journal);
    Ref<Probe> handle(probe);
    Destroy(probe);
    // Refused with an error, which is why one component, the Transform, is left on the object
    // afterwards.
    Destroy(object.GetTransform());
    Frame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(object.ComponentCount(), 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "Destroying the Transform of 'A' is not allowed"));
    EXPECT_THAT(journal.Only({"OnDisable", "OnDestroy"}), ElementsAre("A.OnDisable", "A.OnDestroy"));
}

// Uses no fixture, since a fixture's engine would already be current and a second one cannot be
// made beside it.
TEST(EngineTeardownTest, EngineTeardownDestroysEverything)
{
    // Declared outside the block so that it outlives the engine, whose teardown makes the probe
    // write its last two entries.
    Journal outlived;
    {
        ::Testing::FramePump own;
        Probe::Add(GameObject::Create("Last"), outlived);
        outlived.Clear();
    }
    EXPECT_THAT(outlived.entries, ElementsAre("Last.OnDisable", "Last.OnDestroy"));
}

} // namespace
} // namespace Platform
