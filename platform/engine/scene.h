// Scene: a value handle to a scene of the SceneManager. It stays safe to hold after the scene is unloaded: it then
// reads as not valid and not loaded, with no roots.
//
//   Platform::Scene scene = car.GetScene();
//   if (scene.IsLoaded()) for (Platform::GameObject* root : scene.GetRootGameObjects()) { ... }
//   bool same = scene == Platform::Engine::Current().Scenes().GetActiveScene();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/fwd.h"

namespace Platform {

namespace Internal {
struct SceneRecord;
}

class Scene {
public:
    Scene() = default;

    // Whether the scene still exists (loading or loaded).
    bool IsValid() const;
    bool IsLoaded() const;
    // The scene's name; empty when not valid.
    std::string Name() const;
    // Position in the installed scene source's list; -1 for run-time scenes and invalid handles.
    int BuildIndex() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int RootCount() const;

    std::uint64_t Handle() const { return id; }
    friend bool operator==(const Scene&, const Scene&) = default;

private:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(std::uint64_t id) : id(id) {}
    static const Internal::SceneRecord* Record(std::uint64_t id);
    std::uint64_t id = 0;
};

} // namespace Platform
