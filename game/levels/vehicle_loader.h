// VehicleLoader: the vehicle spawner of a level template. Half a second of real time after it starts it has the
// LevelLoader place the vehicle and its camera at the spawn point (a random one on the bonus map, the playground's
// latest one there). The last one created is `instance`.
//
//   // given: Platform::Ref<VehicleLoader> loader;
//   {"type": "Rovanta.VehicleLoader", "spawnPoints": ["Level/Spawn"], "isMazeLevel": false}
//   loader->SetActualTransformBasedOnIndex(1);     // a later spawn point
//   loader->ResetVehPos();                          // back to the spawn point
#pragma once

#include <vector>

#include "game/levels/level_types.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"

namespace Rovanta {

class VehicleLoader : public Platform::Component {
public:
    static Platform::Ref<VehicleLoader> instance;

    std::vector<Platform::Ref<Platform::Transform>> spawnPoints;
    bool isMazeLevel = false;

    void LoadVehicle();
    // Out-of-range and negative indices keep the current spawn point.
    void SetActualTransformBasedOnIndex(int index);
    void LoadSpecificVehicle(const Vehicle& vehicle);
    void ResetVehPos();
    // ResetVehPos, then the active menu panel goes.
    void ResetVehiclePosition();
    // The vehicle spawned for this level, which ResetVehPos moves back.
    void SetVehicleTrans(Platform::Transform& transform) { run->vehicleTrans = transform; }
    // The spawn point in use: this object's own, or the one chosen from spawnPoints. Null before Awake.
    Platform::Transform* ActualTransformToLoad() const { return run->actualTransformToLoad.Get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    // Both are found while the level runs: the spawn point in use (this object's own from Awake on) and the
    // vehicle. A copy of the spawner starts with neither and finds its own.
    struct Running {
        Platform::Ref<Platform::Transform> actualTransformToLoad;
        Platform::Ref<Platform::Transform> vehicleTrans;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
