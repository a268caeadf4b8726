// SceneManager: the loaded scenes, the active scene, and loading and unloading by name through the installed
// SceneSource. Owned by the Engine (Engine::Current().Scenes()).
//
//   // given: std::shared_ptr<Mirvalen::Content::ContentLoader> loader; std::vector<std::string> sceneNames;
//   auto& scenes = Platform::Engine::Current().Scenes();
//   scenes.SetSceneSource(std::make_unique<Mirvalen::Content::ContentSceneSource>(loader, sceneNames));
//   auto op = scenes.LoadSceneAsync("Parking", Platform::LoadSceneMode::Additive);
//
// A fresh engine holds one empty run-time scene, "Untitled", which is active. A single-mode load unloads every loaded
// scene (their objects are destroyed: OnDisable, OnDestroy) except the persistent one that DontDestroyOnLoad moves
// objects to, then makes the new scene active. Loads and unloads are carried out at the end of a frame; LoadScene
// called outside a frame and outside any callback happens at once. Unknown names give no operation (nullptr, or
// false) and an error in the log. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/async_operation.h"
#include "platform/engine/hook_event.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_source.h"

namespace Platform {

enum class LoadSceneMode { Single, Additive };

namespace Internal {
struct SceneRecord {
    std::uint64_t id = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    std::vector<GameObject*> roots;
};
} // namespace Internal

class SceneManager {
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void SetSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* GetSceneSource() const { return source.get(); }

    // Whether the name is known; the load itself happens at the end of the frame (at once outside a frame).
    bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Refused (nullptr, error) for unknown or not loaded scenes and for the last loaded scene.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);

    // A new empty loaded scene; an invalid Scene and an error when a loaded scene has that name already.
    Scene CreateScene(std::string name);
    Scene GetActiveScene() const;
    // Refused (false) for scenes that are not loaded.
    bool SetActiveScene(Scene scene);
    // The first loaded scene of that name, or an invalid Scene.
    Scene GetSceneByName(std::string_view name) const;
    // Loaded scenes in load order, without the persistent scene.
    int SceneCount() const;
    Scene GetSceneAt(int index) const;
    // Moves a root object (with its children) to another loaded scene; false and an error otherwise.
    bool MoveGameObjectToScene(GameObject& object, Scene scene);

    // Frames a simulated asynchronous load takes before activation (at least 1; default 2).
    void SetLoadFrames(int frames);

    // Raised on the main thread after a scene has been built and awakened.
    HookEvent<Scene, LoadSceneMode>& SceneLoaded() { return sceneLoaded; }
    // Raised after a scene's objects have been destroyed; the handle then reads as not valid.
    HookEvent<Scene>& SceneUnloaded() { return sceneUnloaded; }
    // Raised with the previous and the new active scene.
    HookEvent<Scene, Scene>& ActiveSceneChanged() { return activeSceneChanged; }

private:
    friend class Engine;
    friend class Scene;
    friend class GameObject;
    struct Operation {
        enum class Kind { Load, Unload } kind;
        std::string name;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::uint64_t sceneId = 0;
        std::shared_ptr<AsyncOperation> progress;
        int framesLoaded = 0;
    };

    Internal::SceneRecord* Find(std::uint64_t id) const;
    Internal::SceneRecord* PersistentScene() const { return persistent.get(); }
    Internal::SceneRecord& ActiveRecord() const;
    int BuildIndexOf(std::string_view name) const;
    bool CanActNow() const;
    // Runs the queued loads and unloads; called by the Engine at the end of each frame.
    void Process();
    void Activate(Operation& op);
    void Unload(Internal::SceneRecord& record);
    void Finish(Operation& op);
    Internal::SceneRecord& AddRecord(std::string name, int buildIndex);
    Scene HandleOf(const Internal::SceneRecord& record) const { return Scene(record.id); }

    Engine& engine;
    std::unique_ptr<SceneSource> source;
    std::vector<std::unique_ptr<Internal::SceneRecord>> scenes;
    std::unique_ptr<Internal::SceneRecord> persistent;
    std::uint64_t activeId = 0;
    int loadFrames = 2;
    std::deque<Operation> queue;
    // Synchronous loads asked for during a frame; they run first at its end.
    std::vector<Operation> immediate;
    bool processing = false;
    HookEvent<Scene, LoadSceneMode> sceneLoaded{"SceneManager.SceneLoaded"};
    HookEvent<Scene> sceneUnloaded{"SceneManager.SceneUnloaded"};
    HookEvent<Scene, Scene> activeSceneChanged{"SceneManager.ActiveSceneChanged"};
};

} // namespace Platform
