/*
 * Drives the SceneManager through a live engine fixture and checks what it does to scenes, objects
 * and events. A fake SceneSource and probe components write to one shared journal, so a test can
 * compare the order of builds, object callbacks and scene events in a single list. Each test
 * starts with the engine's empty "Untitled" scene loaded and active. Calls made between frames act
 * at once when synchronous, while asynchronous ones advance only as the test runs frames. Ref
 * handles and Scene handles are kept across an unload to show that they then read as dead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/probe_test_support.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Platform {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;

// Builds one root object named after the scene, carrying a probe.
class ProbeSceneSource : public SceneSource {
public:
    // The journal is held by reference while the manager owns the source, so the journal has to
    // outlive the engine's scene manager.
    explicit ProbeSceneSource(Probes::Journal& journal) : journal(journal) {}
    // The position in this list is the build index: "Menu" is 0, "Game" 1 and "Parking" 2. Any
    // other name or index counts as unknown.
    std::vector<std::string> SceneNames() const override { return {"Menu", "Game", "Parking"}; }
    void BuildScene(const std::string& name, Scene scene) override
    {
        // Records the loaded state seen during the build. The tests expect a plain "build Game",
        // so a scene must not read as loaded until its content is complete.
        journal.Add("build " + name + (scene.IsLoaded() ? " (loaded)" : ""));
        Probes::Probe::Add(GameObject::Create(name + "Root"), journal);
    }

private:
    Probes::Journal& journal;
};

// The order of the bases matters: JournalOwner is constructed before EngineTest and destroyed
// after it, so the journal is still there for callbacks that run while the engine fixture is torn
// down.
class SceneManagerTest : public Probes::JournalOwner, public ::Testing::EngineTest {
protected:
    SceneManagerTest()
    {
        Scenes().SetSceneSource(std::make_unique<ProbeSceneSource>(journal));
        Scenes().SceneLoaded().Add([this](Scene s, LoadSceneMode) { journal.Add("loaded " + s.Name()); });
        Scenes().SceneUnloaded().Add([this](Scene) { journal.Add("unloaded"); });
    }
    SceneManager& Scenes() { return Engine().Scenes(); }
};

TEST_F(SceneManagerTest, SynchronousLoadOutsideAFrameUnloadsThenBuildsAtOnceThenWakes)
{
    EXPECT_TRUE(Scenes().LoadScene("Game"));
    // "unloaded" stems from "Untitled", which a single-mode load removes before it builds. Awake
    // and OnEnable follow the whole build, and SceneLoaded comes last, so its listeners meet
    // objects that are already awake.
    EXPECT_THAT(journal.entries, ElementsAre("unloaded", "build Game", "GameRoot.Awake", "GameRoot.OnEnable",
                                             "loaded Game"));
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "Game");
    EXPECT_EQ(Scenes().GetActiveScene().BuildIndex(), 1);
    EXPECT_EQ(Scenes().SceneCount(), 1);
}

TEST_F(SceneManagerTest, PersistentObjectSurvivesASingleLoadWhileOthersAreDestroyed)
{
    GameObject& keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load, when the
    // plain reference to a destroyed object could no longer be used.
    Ref<GameObject> kept(keeper);
    Ref<GameObject> lost(GameObject::Create("Lost"));
    EXPECT_EQ(keeper.GetScene().Name(), SceneManager::PersistentSceneName);

    Scenes().LoadScene("Game");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(lost);
    Scenes().LoadScene("Menu");
    EXPECT_TRUE(kept);
    // Keeper carries no probe and the probe of "Game" went with its scene, which leaves exactly
    // one.
    EXPECT_EQ(FindObjectsOfType<Probes::Probe>().size(), 1u) << "only the menu's probe is left";
}

TEST_F(SceneManagerTest, DontDestroyOnLoadRefusesChildren)
{
    ::Testing::LogCapture log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& child = GameObject::Create("Child", &parent.GetTransform());
    DontDestroyOnLoad(child);
    EXPECT_NE(child.GetScene().Name(), SceneManager::PersistentSceneName);
    EXPECT_TRUE(log.Contains(LogType::Warning, "only works for root game objects"));
}

TEST_F(SceneManagerTest, AdditiveAsyncLoadReportsRisingProgressThenTheLoadedNotification)
{
    Scenes().SetLoadFrames(3);
    auto op = Scenes().LoadSceneAsync("Parking", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    bool completed = false;
    op->Completed().Add([&](AsyncOperation& done) {
        completed = true;
        EXPECT_TRUE(done.IsDone());
        journal.Add("completed");
    });
    std::vector<float> progress;
    while (!op->IsDone()) {
        Frame();
        progress.push_back(op->Progress());
        // Stops the test after ten frames if the operation never finishes, instead of looping
        // forever.
        ASSERT_LT(progress.size(), 10u);
    }
    // Loading fills the first 0.9 evenly over the three frames: 0.9 * 1/3 = 0.3, then 0.6. The
    // third frame also activates the scene, so 0.9 is never seen here and the value goes straight
    // to 1.
    EXPECT_THAT(progress, ElementsAre(FloatEq(0.3f), FloatEq(0.6f), FloatEq(1.0f)));
    EXPECT_TRUE(completed);
    EXPECT_THAT(journal.Only({"Awake"}), ElementsAre("ParkingRoot.Awake"));
    // Completed has to come after SceneLoaded, so code waiting on the operation finds the scene's
    // own listeners already served.
    EXPECT_EQ(journal.entries.back(), "completed");
    EXPECT_EQ(journal.entries[journal.entries.size() - 2], "loaded Parking");
    EXPECT_EQ(Scenes().SceneCount(), 2) << "additive: the first scene stays";
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "Untitled");
}

TEST_F(SceneManagerTest, LoadHoldsAtNinetyPercentUntilActivationIsAllowed)
{
    auto op = Scenes().LoadSceneAsync("Game");
    op->SetAllowSceneActivation(false);
    // Five frames are more than the default two a load takes, so only the withheld permission can
    // be keeping it at 0.9.
    Frames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    op->SetAllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "Game");
}

// The operation is taken by value, so the coroutine keeps it alive while suspended. `done` is a
// plain pointer, and its target must exist until the routine has finished.
Routine AwaitLoad(std::shared_ptr<AsyncOperation> op, bool* done)
{
    co_await op;
    *done = true;
}

TEST_F(SceneManagerTest, RoutineCanAwaitAnOperation)
{
    bool done = false;
    Engine().StartRoutine(AwaitLoad(Scenes().LoadSceneAsync("Menu", LoadSceneMode::Additive), &done));
    Frames(2);
    EXPECT_FALSE(done) << "activated at the end of frame 2, seen by the routine in frame 3";
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(SceneManagerTest, UnknownNamesGiveNoOperationAndAnError)
{
    ::Testing::LogCapture log;
    EXPECT_EQ(Scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(Scenes().LoadScene("Nowhere"));
    // Three scenes give the indices 0 to 2, so 7 is out of range.
    EXPECT_EQ(Scenes().LoadSceneAsync(7), nullptr);
    EXPECT_EQ(Scenes().UnloadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(Scenes().UnloadSceneAsync("Untitled"), nullptr) << "the last loaded scene stays";
    // One error for each of the five refused calls above, the refusal to unload the last scene
    // included.
    EXPECT_EQ(log.Count(LogType::Error), 5u);
    EXPECT_TRUE(log.Contains(LogType::Error, "Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(SceneManagerTest, UnloadDestroysTheScenesObjectsAndMovesTheActiveScene)
{
    Scenes().LoadScene("Game");
    Scenes().LoadScene("Parking", LoadSceneMode::Additive);
    Scene parking = Scenes().GetSceneByName("Parking");
    ASSERT_TRUE(Scenes().SetActiveScene(parking));
    Ref<GameObject> root(parking.GetRootGameObjects().front());
    std::vector<std::string> changes;
    // Added only after "Parking" became active, so the list holds just the change that the unload
    // causes.
    Scenes().ActiveSceneChanged().Add([&](Scene, Scene next) { changes.push_back(next.Name()); });

    auto op = Scenes().UnloadSceneAsync(parking);
    ASSERT_NE(op, nullptr);
    // One frame is enough, since an unload does not go through the simulated load frames.
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(root);
    EXPECT_FALSE(parking.IsValid());
    // A stale handle still answers: it reports no roots rather than failing.
    EXPECT_EQ(parking.RootCount(), 0);
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "Game");
    EXPECT_THAT(changes, ElementsAre("Game"));
}

TEST_F(SceneManagerTest, RuntimeScenesAndMovingObjects)
{
    ::Testing::LogCapture log;
    Scene core = Scenes().CreateScene("Core");
    EXPECT_TRUE(core.IsLoaded());
    EXPECT_EQ(core.BuildIndex(), -1);
    EXPECT_FALSE(Scenes().CreateScene("Core").IsValid());
    EXPECT_TRUE(Scenes().SetActiveScene(core));
    // New objects go into the active scene, which is why "Core" was made active first.
    GameObject& made = GameObject::Create("MadeInCore");
    EXPECT_EQ(made.GetScene(), core);

    Scene untitled = Scenes().GetSceneByName("Untitled");
    EXPECT_TRUE(Scenes().MoveGameObjectToScene(made, untitled));
    EXPECT_EQ(made.GetScene(), untitled);
    EXPECT_EQ(core.RootCount(), 0);
    EXPECT_EQ(Scenes().SceneCount(), 2);
    // Indices follow load order: "Untitled" is 0 and "Core" is 1, whichever of them is active.
    EXPECT_EQ(Scenes().GetSceneAt(1), core);
    EXPECT_FALSE(Scenes().SetActiveScene(Scene()));
}

TEST_F(SceneManagerTest, LoadAskedForDuringAFrameHappensAtItsEnd)
{
    GameObject& object = GameObject::Create("Caller");
    Probes::Probe& probe = Probes::Probe::Add(object, journal);
    Ref<GameObject> caller(object);
    probe.actions["Update"] = [this](Probes::Probe&) { Scenes().LoadScene("Menu"); };
    // Drops the entries of the set-up, because the filter below lets Awake through and would
    // otherwise pick up the caller's own.
    journal.Clear();
    Frame();
    EXPECT_FALSE(caller);
    // The caller still gets its LateUpdate after asking for the load, which shows that the frame
    // runs out before the scene is replaced.
    EXPECT_THAT(journal.Only({"Update", "LateUpdate", "OnDestroy", "Awake"}),
                ElementsAre("Caller.Update", "Caller.LateUpdate", "Caller.OnDestroy", "MenuRoot.Awake"));
}

} // namespace
} // namespace Platform
