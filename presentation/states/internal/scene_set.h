// SceneSet: the scenes the state machine's states and substates hold, one counting semaphore per scene (one count
// per holder), and the scene update that unloads released scenes and loads held ones in priority order while
// feeding the progress tree. Internal to StateService; main thread, inside its routines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/semaphore.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace Mirvalen::States {

class StateService;

struct SceneLoadData {
    static constexpr int DefaultPriority = 100;

    explicit SceneLoadData(std::string name) : name(std::move(name)) {}
    void ResetPriority() { lastAssignedPriority = DefaultPriority; }

    std::string name;
    Semaphore semaphore;
    int lastAssignedPriority = DefaultPriority;
};

class SceneSet {
public:
    explicit SceneSet(StateService& service) : service(service) {}

    void LockScenes(const std::vector<std::string>& scenes);
    void ReleaseScenes(const std::vector<std::string>& scenes);
    // Raises the semaphore of every scene already required, so they stay loaded.
    void LockAllRequired();

    // Locks `scenes` when given, then runs a scene update activating the scene at activeSceneIndex (or keeping the
    // active one).
    Platform::Routine LoadNewScenes(std::optional<std::vector<std::string>> scenes, int activeSceneIndex);
    Platform::Routine UpdateScenes(bool releaseMemoryAfterUnloading, std::string sceneNameToActivate);
    Platform::Routine TryFreeMemory();

    // How many times memory was freed; read by tests.
    int FreeMemoryCount() const { return freeMemoryCount; }

private:
    SceneLoadData* Find(const std::string& name) const;
    Platform::Scene FrameworkScene() const;

    StateService& service;
    // In the order the scenes were first required.
    std::vector<std::unique_ptr<SceneLoadData>> requiredScenes;
    int freeMemoryCount = 0;
};

} // namespace Mirvalen::States
