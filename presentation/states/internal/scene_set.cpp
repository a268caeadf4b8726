/*
 * Brings the loaded scenes in line with a list of required scene records, each with a semaphore
 * and a load priority. LockScenes and ReleaseScenes only change those records; UpdateScenes then
 * unloads the loaded scenes that are unlocked and loads the locked ones that are missing. Scenes
 * no longer wanted must therefore be released before the update, and one that is released and
 * locked again in between stays loaded. Progress goes to the service's tracker as the routines
 * advance frame by frame.
 */
#include "presentation/states/internal/scene_set.h"

#include <algorithm>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "platform/engine/engine.h"
#include "presentation/states/state_service.h"

namespace Mirvalen::States {

namespace {

Platform::SceneManager& Scenes() { return Platform::Engine::Current().Scenes(); }

bool IsLoaded(const std::string& name) { return Scenes().GetSceneByName(name).IsValid(); }

// Feeds an engine scene operation's progress into `progress` until it is done.
Platform::Routine Follow(std::shared_ptr<Platform::AsyncOperation> operation,
                         std::shared_ptr<CumulativeProgress> progress)
{
    // Nothing is reported without an operation; the caller's FinishSubprogress still counts the
    // whole part.
    if (!operation) co_return;
    while (!operation->IsDone()) {
        progress->SetProgress(operation->Progress());
        co_await Platform::NextFrame{};
    }
    // The loop ends without passing on the finished value, so it is reported here.
    progress->SetProgress(operation->Progress());
}

} // namespace

SceneLoadData* SceneSet::Find(const std::string& name) const
{
    for (const auto& scene : requiredScenes) {
        if (scene->name == name) return scene.get();
    }
    return nullptr;
}

Platform::Scene SceneSet::FrameworkScene() const
{
    return service.environment.frameworkScene ? service.environment.frameworkScene() : Platform::Scene();
}

void SceneSet::LockScenes(const std::vector<std::string>& scenes)
{
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SceneLoadData* scene = Find(scenes[i]);
        // Records are held by pointer, so growing the list leaves earlier SceneLoadData pointers
        // valid.
        if (!scene) scene = requiredScenes.emplace_back(std::make_unique<SceneLoadData>(scenes[i])).get();
        // The position in the latest list decides the load order. A name listed twice keeps its
        // last position and raises its semaphore twice, which releasing the same list balances.
        scene->lastAssignedPriority = static_cast<int>(i);
        scene->semaphore.Raise();
    }
}

void SceneSet::ReleaseScenes(const std::vector<std::string>& scenes)
{
    for (const std::string& name : scenes) {
        SceneLoadData* scene = Find(name);
        if (!scene) {
            Log::InfoFormat("Can't release '{0}' scene since it doesn't belong to required scenes in StateService.",
                            name);
            continue;
        }
        scene->ResetPriority();
        scene->semaphore.Release();
    }
}

void SceneSet::LockAllRequired()
{
    // Covers every record, including those released earlier, so the next update also loads any of
    // these that are missing.
    for (const auto& scene : requiredScenes) scene->semaphore.Raise();
}

Platform::Routine SceneSet::LoadNewScenes(std::optional<std::vector<std::string>> scenes, int activeSceneIndex)
{
    // The current active scene stays the target when no list is given or the index lies outside
    // it.
    std::string toActivate = Scenes().GetActiveScene().Name();
    if (scenes) {
        LockScenes(*scenes);
        if (!scenes->empty() && activeSceneIndex >= 0 && activeSceneIndex < static_cast<int>(scenes->size())) {
            toActivate = (*scenes)[activeSceneIndex];
        }
    }
    co_await UpdateScenes(false, toActivate);
    if (toActivate.empty()) Scenes().SetActiveScene(FrameworkScene());
}

// Splits its progress into 0.4 for unloading, 0.2 for the memory step and 0.4 for loading. Each
// share is closed or added even when its step had nothing to do, so the operation still reaches 1.
Platform::Routine SceneSet::UpdateScenes(bool releaseMemoryAfterUnloading, std::string sceneNameToActivate)
{
    OperationsProgressTracker& tracker = *service.tracker;
    const auto progress = tracker.RegisterOperation();
    const std::string frameworkName = FrameworkScene().IsValid() ? FrameworkScene().Name() : std::string();

    std::vector<std::string> toUnload;
    for (const auto& scene : requiredScenes) {
        // The framework scene is kept whatever its semaphore says, because it takes over as the
        // active scene below.
        if (scene->name != frameworkName && scene->semaphore.IsUnlocked() && IsLoaded(scene->name)) {
            toUnload.push_back(scene->name);
        }
    }
    const auto unloading = progress->StartSubprogress(0.4f);
    const std::string activeName = Scenes().GetActiveScene().Name();
    // An active scene about to be unloaded first hands over to the framework scene, with one frame
    // in between.
    if (std::find(toUnload.begin(), toUnload.end(), activeName) != toUnload.end()) {
        Scenes().SetActiveScene(FrameworkScene());
        co_await Platform::NextFrame{};
    }
    for (const std::string& name : toUnload) {
        if (name.empty()) continue;
        Log::InfoFormat("Unloading scene '{0}'", name);
        // With four scenes each part is 0.25 of the unloading share, which is 0.1 of the whole
        // operation.
        const auto part = unloading->StartSubprogress(1.0f / static_cast<float>(toUnload.size()));
        // Named, not temporary: GCC 12 mis-copies temporaries passed to an awaited routine.
        const auto operation = Scenes().UnloadSceneAsync(name);
        co_await Follow(operation, part);
        unloading->FinishSubprogress();
    }
    progress->FinishSubprogress();
    if (releaseMemoryAfterUnloading && !toUnload.empty()) co_await TryFreeMemory();
    progress->AddProgress(0.2f);

    std::vector<SceneLoadData*> toLoad;
    // Chosen only after the waits above, so locks changed during unloading count. A scene locked
    // again while it was being unloaded is loaded anew here.
    for (const auto& scene : requiredScenes) {
        if (scene->semaphore.IsLocked() && !IsLoaded(scene->name)) toLoad.push_back(scene.get());
    }
    // Scenes from different lists can share a priority; the stable sort keeps those in record
    // order.
    std::stable_sort(toLoad.begin(), toLoad.end(), [](const SceneLoadData* a, const SceneLoadData* b) {
        return a->lastAssignedPriority < b->lastAssignedPriority;
    });
    // Names are copied: a scene record may be added while this routine waits, but none is ever removed.
    std::vector<std::string> names;
    for (const SceneLoadData* scene : toLoad) names.push_back(scene->name);

    const auto loading = progress->StartSubprogress(0.4f);
    // A target that is already loaded becomes active before the loading starts. One still to be
    // loaded is not valid yet and is activated in the loop, right after its own load.
    if (const auto scene = Scenes().GetSceneByName(sceneNameToActivate); scene.IsValid()) {
        Scenes().SetActiveScene(scene);
    }
    for (const std::string& name : names) {
        if (name.empty()) {
            Log::Warning("Core is unable to load the scene since its name is empty.");
            continue;
        }
        Log::InfoFormat("Loading scene '{0}' additively.", name);
        const auto part = loading->StartSubprogress(1.0f / static_cast<float>(names.size()));
        const auto operation = Scenes().LoadSceneAsync(name, Platform::LoadSceneMode::Additive);
        co_await Follow(operation, part);
        if (name == sceneNameToActivate) {
            if (const auto scene = Scenes().GetSceneByName(name); scene.IsValid()) Scenes().SetActiveScene(scene);
        }
        loading->FinishSubprogress();
    }
    progress->FinishSubprogress();
    // Raised only when there were scenes to load, not after a pass that merely unloads, and while
    // the operation is still registered.
    if (!names.empty()) service.scenesWereUpdated.Invoke();
    tracker.UnregisterOperation(progress);
}

// Cleans up the canvases one frame after the unloading and then waits two more frames, so an
// update that frees memory takes at least three extra frames.
Platform::Routine SceneSet::TryFreeMemory()
{
    co_await Platform::NextFrame{};
    if (auto ui = Core::UI()) ui->CleanUpCanvases();
    // The platform keeps no unused assets or garbage to collect; the frames are kept so callers see the same timing.
    ++freeMemoryCount;
    co_await Platform::NextFrame{};
    co_await Platform::NextFrame{};
}

} // namespace Mirvalen::States
