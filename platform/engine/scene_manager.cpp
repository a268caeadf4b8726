/*
 * Keeps the engine's scene records and carries out loads and unloads. LoadScene acts at once when
 * nothing else is running and otherwise waits in the immediate list; the async calls go to a
 * queue. Process runs the whole immediate list, then advances only the front of the queue, so
 * async operations finish in the order they were made. Activate and Unload do the work and run
 * user code on the way, which is why they hold ids and copied lists and look records up again.
 */
#include "platform/engine/scene_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/internal/guard.h"

namespace Platform {
namespace {

// A load's progress stops here until the scene is activated, as the engine's does.
constexpr float kReadyProgress = 0.9f;
// Objects made by OnDestroy during an unload are destroyed too, for at most this many rounds.
constexpr int kMaxUnloadRounds = 16;

// Scene handles stay unique across engines, so that a handle kept from an earlier engine never names a new scene.
std::uint64_t NextSceneId()
{
    // The first id is 1, which leaves 0 free to mean no scene in default handles and in activeId.
    static std::uint64_t counter = 0;
    return ++counter;
}

} // namespace

// The persistent scene is kept outside the scenes list, so it is not counted or found by name, and
// a Single load does not unload it. The untitled scene makes sure that there is an active scene
// from the start.
SceneManager::SceneManager(Engine& engine) : engine(engine)
{
    persistent = std::make_unique<Internal::SceneRecord>();
    persistent->id = NextSceneId();
    persistent->name = PersistentSceneName;
    persistent->loaded = true;
    Internal::SceneRecord& first = AddRecord("Untitled", -1);
    first.loaded = true;
    activeId = first.id;
}

SceneManager::~SceneManager() = default;

void SceneManager::SetSceneSource(std::unique_ptr<SceneSource> newSource) { source = std::move(newSource); }

// The caller sets loaded once the scene is ready. The record is held by pointer, so the reference
// survives growth of the list and ends only when Unload erases the record.
Internal::SceneRecord& SceneManager::AddRecord(std::string name, int buildIndex)
{
    auto record = std::make_unique<Internal::SceneRecord>();
    record->id = NextSceneId();
    record->name = std::move(name);
    record->buildIndex = buildIndex;
    scenes.push_back(std::move(record));
    return *scenes.back();
}

// Also finds the persistent scene and scenes still being built, so callers that need an ordinary
// loaded scene must check for both.
Internal::SceneRecord* SceneManager::Find(std::uint64_t id) const
{
    if (persistent && persistent->id == id) return persistent.get();
    for (const auto& r : scenes) {
        if (r->id == id) return r.get();
    }
    return nullptr;
}

Internal::SceneRecord& SceneManager::ActiveRecord() const
{
    if (auto* r = Find(activeId)) return *r;
    // Only reachable if every scene went away; objects then go to the persistent scene rather than nowhere.
    return *persistent;
}

int SceneManager::BuildIndexOf(std::string_view name) const
{
    if (!source) return -1;
    const auto names = source->SceneNames();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

bool SceneManager::CanActNow() const { return !engine.InFrame() && engine.callbackDepth == 0 && !processing; }

// True means that the scene is listed and the load accepted. From inside a frame or callback, the
// scene appears only at a later Process.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const int index = BuildIndexOf(name);
    if (index < 0) {
        EngineLog::Error("Scene '" + std::string(name) + "' couldn't be loaded: the scene source does not list it.");
        return false;
    }
    Operation op{Operation::Kind::Load, std::string(name), index, mode, 0, nullptr};
    if (CanActNow()) {
        // Keeps a LoadScene called by the scene source or a listener from nesting inside this one:
        // CanActNow is then false and the call goes to the immediate list.
        processing = true;
        Activate(op);
        processing = false;
    } else {
        immediate.push_back(std::move(op));
    }
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    const int index = BuildIndexOf(name);
    if (index < 0) {
        EngineLog::Error("Scene '" + std::string(name) + "' couldn't be loaded: the scene source does not list it.");
        return nullptr;
    }
    auto progress = std::make_shared<AsyncOperation>();
    queue.push_back({Operation::Kind::Load, std::string(name), index, mode, 0, progress});
    return progress;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode)
{
    const auto names = source ? source->SceneNames() : std::vector<std::string>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(names.size())) {
        EngineLog::Error("Scene with build index " + std::to_string(buildIndex) +
                         " couldn't be loaded: the scene source lists " + std::to_string(names.size()) + " scenes.");
        return nullptr;
    }
    return LoadSceneAsync(names[static_cast<std::size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    const Scene scene = GetSceneByName(name);
    if (!scene.IsValid()) {
        EngineLog::Error("Scene '" + std::string(name) + "' couldn't be unloaded: no loaded scene has that name.");
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene)
{
    Internal::SceneRecord* record = Find(scene.Handle());
    if (!record || !record->loaded || record == persistent.get()) {
        EngineLog::Error("Scene '" + scene.Name() + "' couldn't be unloaded: it is not a loaded scene.");
        return nullptr;
    }
    // Checked again in Process, because the count can drop while the operation is queued. With two
    // scenes loaded, unloads of both pass here, but the second is refused when its turn comes.
    if (SceneCount() <= 1) {
        EngineLog::Error("Unloading the last loaded scene '" + record->name + "' is not supported.");
        return nullptr;
    }
    auto progress = std::make_shared<AsyncOperation>();
    queue.push_back({Operation::Kind::Unload, record->name, record->buildIndex, LoadSceneMode::Additive, record->id,
                     progress});
    return progress;
}

Scene SceneManager::CreateScene(std::string name)
{
    if (GetSceneByName(name).IsValid()) {
        EngineLog::Error("A scene named '" + name + "' is loaded already; CreateScene needs a unique name.");
        return Scene();
    }
    Internal::SceneRecord& record = AddRecord(std::move(name), -1);
    record.loaded = true;
    engine.HierarchyChanged();
    return HandleOf(record);
}

Scene SceneManager::GetActiveScene() const { return HandleOf(ActiveRecord()); }

bool SceneManager::SetActiveScene(Scene scene)
{
    Internal::SceneRecord* record = Find(scene.Handle());
    if (!record || !record->loaded || record == persistent.get()) return false;
    if (record->id == activeId) return true;
    const Scene previous(activeId);
    // Set before the event, so that listeners asking for the active scene get the new one.
    activeId = record->id;
    activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& r : scenes) {
        if (r->loaded && r->name == name) return HandleOf(*r);
    }
    return Scene();
}

int SceneManager::SceneCount() const
{
    return static_cast<int>(std::count_if(scenes.begin(), scenes.end(), [](const auto& r) { return r->loaded; }));
}

Scene SceneManager::GetSceneAt(int index) const
{
    int seen = 0;
    for (const auto& r : scenes) {
        // The index counts loaded scenes only, as the counter moves only when the first test
        // holds. With A loaded, B being built and C loaded, index 1 gives C.
        if (r->loaded && seen++ == index) return HandleOf(*r);
    }
    return Scene();
}

bool SceneManager::MoveGameObjectToScene(GameObject& object, Scene scene)
{
    Internal::SceneRecord* record = Find(scene.Handle());
    // The persistent scene counts as loaded, so it is accepted as a target.
    if (!record || !record->loaded || object.IsInTemplate() || object.GetTransform().Parent()) {
        EngineLog::Error("MoveGameObjectToScene: '" + object.Name() +
                         "' must be a root object and the target a loaded scene.");
        return false;
    }
    engine.MoveToScene(object, *record);
    return true;
}

// At least one, since Process divides by this number.
void SceneManager::SetLoadFrames(int frames) { loadFrames = std::max(1, frames); }

void SceneManager::Process()
{
    processing = true;
    // The list is emptied before the first load runs, so loads requested by these activations wait
    // for the next Process.
    for (Operation& op : std::exchange(immediate, {})) Activate(op);
    if (!queue.empty()) {
        Operation& op = queue.front();
        if (op.kind == Operation::Kind::Unload) {
            Internal::SceneRecord* record = Find(op.sceneId);
            if (!record || !record->loaded) {
                EngineLog::Error("Scene '" + op.name + "' was unloaded before its unload operation ran.");
            } else if (SceneCount() <= 1) {
                EngineLog::Error("Unloading the last loaded scene '" + op.name + "' is not supported.");
            } else {
                Unload(*record);
            }
            // Taken out of the queue before Finish tells listeners. This is also reached after a
            // refused unload, so whoever holds the operation still sees it end.
            Operation done = std::move(op);
            queue.pop_front();
            Finish(done);
        } else {
            op.framesLoaded = std::min(op.framesLoaded + 1, loadFrames);
            // With three load frames, progress reads 0.3, 0.6 and 0.9. The min above keeps the
            // ratio at most 1 when the number of frames is lowered during a load.
            op.progress->progress = kReadyProgress * static_cast<float>(op.framesLoaded) / static_cast<float>(loadFrames);
            // While allowActivation is false the load stays at the front, and everything queued
            // behind it waits too.
            if (op.framesLoaded >= loadFrames && op.progress->allowActivation) {
                Operation ready = std::move(op);
                queue.pop_front();
                Activate(ready);
            }
        }
    }
    processing = false;
}

// Order matters to listeners: a Single load reports each old scene as unloaded first, then the
// active scene change, then sceneLoaded, and last the operation's completion.
void SceneManager::Activate(Operation& op)
{
    Internal::SceneRecord& record = AddRecord(op.name, op.buildIndex);
    const std::uint64_t id = record.id;
    const Scene scene = HandleOf(record);
    const Scene previousActive(activeId);
    if (op.mode == LoadSceneMode::Single) {
        // The new scene is active from here on, so that objects made while the old ones go land in it.
        activeId = id;
        // Ids are collected first because Unload erases from the list being walked. The new
        // scene's id is already active, so unloading the old ones raises no active scene change of
        // its own.
        std::vector<std::uint64_t> old;
        for (const auto& r : scenes) {
            if (r->loaded && r->id != id) old.push_back(r->id);
        }
        for (std::uint64_t oldId : old) {
            if (auto* r = Find(oldId)) Unload(*r);
        }
    }
    // Building goes on with this record as the engine's build target; the previous target is put
    // back afterwards.
    Internal::SceneRecord* previousTarget = std::exchange(engine.buildTarget, Find(id));
    if (source) {
        Internal::RunGuarded("building scene '" + op.name + "'", [&] { source->BuildScene(op.name, scene); });
    } else {
        EngineLog::Error("Scene '" + op.name + "' couldn't be built: no scene source is installed.");
    }
    engine.buildTarget = previousTarget;
    // The record must still exist: unloads are refused for a scene that is not yet loaded. It is
    // marked loaded before its objects are activated, so their callbacks see a loaded scene.
    Internal::SceneRecord* built = Find(id);
    built->loaded = true;
    engine.HierarchyChanged();
    // Walks a copy, since activation runs component code that can add or remove roots.
    for (GameObject* root : std::vector(built->roots)) {
        Ref<GameObject> alive(root);
        if (alive && root->ActiveSelf()) engine.ActivateTree(*root);
    }
    if (op.mode == LoadSceneMode::Single && previousActive != scene) activeSceneChanged.Invoke(previousActive, scene);
    sceneLoaded.Invoke(scene, op.mode);
    Finish(op);
}

void SceneManager::Unload(Internal::SceneRecord& record)
{
    // The id is all that is used from here on, because the record is freed below, before the
    // events are sent.
    const std::uint64_t id = record.id;
    // Each round destroys the roots present when it began; objects made meanwhile by their
    // OnDestroy fall to the next round. Normally the second round finds nothing and stops.
    for (int round = 0; round < kMaxUnloadRounds; ++round) {
        auto* r = Find(id);
        if (!r || r->roots.empty()) break;
        for (GameObject* root : std::vector(r->roots)) {
            Ref<GameObject> alive(root);
            if (alive) engine.DestroyNow(*root);
        }
    }
    if (auto* r = Find(id); r && !r->roots.empty()) {
        // OnDestroy kept making objects here; they must not outlive their scene's record.
        Internal::SceneRecord& refuge = activeId != id ? ActiveRecord() : *persistent;
        EngineLog::Warning("Objects made while scene '" + r->name + "' unloaded move to scene '" + refuge.name + "'.");
        for (GameObject* root : std::vector(r->roots)) engine.MoveToScene(*root, refuge);
    }
    const Scene handle(id);
    std::erase_if(scenes, [id](const auto& r) { return r->id == id; });
    engine.HierarchyChanged();
    // The first loaded scene left in list order takes over. With none left the id becomes 0, and
    // ActiveRecord falls back to the persistent scene.
    if (activeId == id) {
        const auto next = std::find_if(scenes.begin(), scenes.end(), [](const auto& r) { return r->loaded; });
        activeId = next != scenes.end() ? (*next)->id : 0;
        if (activeId != 0) activeSceneChanged.Invoke(handle, Scene(activeId));
    }
    // The record is gone by now, so the handle reads as invalid and its name as empty; listeners
    // can only compare it.
    sceneUnloaded.Invoke(handle);
}

void SceneManager::Finish(Operation& op)
{
    // Loads made through LoadScene carry no operation object, so there is nobody to tell.
    if (!op.progress) return;
    op.progress->progress = 1.0f;
    op.progress->done = true;
    op.progress->completed.Invoke(*op.progress);
}

} // namespace Platform
