/*
 * Runs the scene waits inside routines on an engine stepped by hand, and checks the frame in which
 * each wait lets its routine go on. Every scene test starts a routine on a Runner object; the
 * routine writes what it saw into a shared Seen, which the test reads between frames. The fixture
 * notes when "Level" finished loading, so resume frames are compared with that note and not with
 * fixed numbers. The last test uses no scene and follows a watcher's events.
 */
#include "core/host/scene_wait_instructions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/host/scriptlet_watcher.h"
#include "platform/engine/scene_source.h"
#include "platform/engine/time.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"

namespace Mirvalen::Vantle {
namespace {

// "Nowhere" is not among these names, which is what makes it the unknown scene below.
class EmptyScenes final : public Platform::SceneSource {
public:
    std::vector<std::string> SceneNames() const override { return {"Boot", "Level"}; }
    void BuildScene(const std::string&, Platform::Scene) override {}
};

struct Runner : Platform::Component {};

// What a waiting routine saw: the frame it resumed in, whether the scene was there then, the reported progress.
struct Seen {
    long long resumedFrame = -1;
    bool sceneLoaded = false;
    std::vector<float> progress;
};

// The parameters are taken by value because the routine outlives the call that made it; a
// reference to the caller's string would dangle after the first suspension.
Platform::Routine AwaitLoad(std::string scene, std::shared_ptr<Seen> seen)
{
    auto wait = std::make_shared<WaitForSceneLoad>(scene, Platform::LoadSceneMode::Additive);
    // Subscribed before the wait begins, so the first reported value is recorded too.
    wait->ProgressChangedTo.Add([seen](float value) { seen->progress.push_back(value); });
    co_await wait;
    seen->resumedFrame = static_cast<long long>(Platform::Time::FrameCount());
    seen->sceneLoaded = Platform::Engine::Current().Scenes().GetSceneByName(scene).IsValid();
}

Platform::Routine AwaitUnload(std::string scene, std::shared_ptr<Seen> seen)
{
    co_await std::make_shared<WaitForSceneUnload>(scene);
    seen->resumedFrame = static_cast<long long>(Platform::Time::FrameCount());
    seen->sceneLoaded = Platform::Engine::Current().Scenes().GetSceneByName(scene).IsValid();
}

class SceneWaitTest : public Testing::EngineTest {
protected:
    SceneWaitTest()
    {
        Engine().Scenes().SetSceneSource(std::make_unique<EmptyScenes>());
        Engine().Scenes().SetLoadFrames(3);
        Engine().Scenes().SceneLoaded().Add([this](Platform::Scene scene, Platform::LoadSceneMode) {
            if (scene.Name() == "Level") loadedFrame = static_cast<long long>(Platform::Time::FrameCount());
        });
    }
    Runner& MakeRunner() { return Make("Runner").AddComponent<Runner>(); }

    // Stays -1 until "Level" has loaded; the load of another scene leaves it alone.
    long long loadedFrame = -1;
};

TEST_F(SceneWaitTest, LoadWaitResumesInTheFirstRoutinePassAfterItsSceneHasLoaded)
{
    auto seen = std::make_shared<Seen>();
    Frame();
    MakeRunner().StartRoutine(AwaitLoad("Level", seen));
    // The limit of 10 turns a load that does not finish into a failed assertion below instead of
    // an endless loop. The check inside also covers the loading frame itself: resuming there is
    // already too early.
    for (int i = 0; i < 10 && loadedFrame < 0; ++i) {
        Frame();
        EXPECT_EQ(seen->resumedFrame, -1) << "not resumed before the scene has loaded";
    }
    ASSERT_GE(loadedFrame, 0);
    Frame();
    EXPECT_EQ(seen->resumedFrame, loadedFrame + 1);
    EXPECT_TRUE(seen->sceneLoaded);
    ASSERT_FALSE(seen->progress.empty());
    EXPECT_GT(seen->progress.front(), 0.0f) << "the initial 0 is not reported";
    EXPECT_EQ(seen->progress.back(), 1.0f);
    for (std::size_t i = 1; i < seen->progress.size(); ++i) {
        EXPECT_GT(seen->progress[i], seen->progress[i - 1]) << "each value once, never twice in a row";
    }
}

TEST_F(SceneWaitTest, UnloadWaitResumesOnceTheSceneIsGone)
{
    // "Boot" stays loaded, so "Level" is not the only scene when it goes.
    Engine().Scenes().LoadScene("Boot");
    Engine().Scenes().LoadScene("Level", Platform::LoadSceneMode::Additive);
    Frame();
    auto seen = std::make_shared<Seen>();
    MakeRunner().StartRoutine(AwaitUnload("Level", seen));
    Frames(5);
    // Checked first because sceneLoaded is false by default: without a resume the next check would
    // pass for nothing.
    EXPECT_GE(seen->resumedFrame, 0);
    EXPECT_FALSE(seen->sceneLoaded);
}

TEST_F(SceneWaitTest, UnknownSceneLogsBothErrorsAndEndsTheWaitAtOnce)
{
    Testing::LogCapture log;
    auto seen = std::make_shared<Seen>();
    Frame();
    MakeRunner().StartRoutine(AwaitLoad("Nowhere", seen));
    // Read in the same frame as the start, so a wait that begins in frame 2 must be over in frame
    // 3.
    const auto started = static_cast<long long>(Platform::Time::FrameCount());
    Frame();
    EXPECT_EQ(seen->resumedFrame, started + 1);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "AsyncOperation that is assigned in the constructor is null. This is not supported."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             "AsyncOperation has to be set in the constructor of the AsyncOperationYieldInstruction."));
    EXPECT_TRUE(seen->progress.empty());
}

TEST_F(SceneWaitTest, WatcherReportsItsObjectsEnableDisableAndDestruction)
{
    std::vector<std::string> calls;
    auto& object = Make("Panel");
    auto& watcher = object.AddComponent<ScriptletWatcher>();
    // The handlers come after AddComponent, whose own Enabled has already fired, so the list
    // begins with "disabled".
    watcher.Enabled.Add([&] { calls.push_back("enabled"); });
    watcher.Disabled.Add([&] { calls.push_back("disabled"); });
    watcher.Destroyed.Add([&] { calls.push_back("destroyed"); });
    object.SetActive(false);
    object.SetActive(true);
    Platform::Destroy(object);
    // Destroy takes effect at the end of the frame; without this frame the last two entries would
    // be missing.
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"disabled", "enabled", "disabled", "destroyed"}));
}

} // namespace
} // namespace Mirvalen::Vantle
