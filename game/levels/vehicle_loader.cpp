/*
 * Chooses a spawn point and has LevelLoader place the vehicle there. Awake sets the default point,
 * Start schedules LoadVehicle, and LoadVehicle may replace the point according to the level's
 * name. Spawning and resetting read the same stored point, so a reset returns to the latest
 * choice.
 */
#include "game/levels/vehicle_loader.h"

#include <random>

#include "game/levels/level_loader.h"
#include "game/levels/level_seams.h"
#include "platform/log/engine_log.h"

namespace Rovanta {

Platform::Ref<VehicleLoader> VehicleLoader::instance;

namespace {

// The reference is tested again after the wait because the spawner may be destroyed during it.
Platform::Routine SpawnLater(Platform::Ref<VehicleLoader> spawner)
{
    co_await Platform::WaitForSecondsRealtime{0.5f};
    if (spawner) spawner->LoadVehicle();
}

} // namespace

void VehicleLoader::Awake()
{
    instance = this;
    run->actualTransformToLoad = GetTransform();
}

void VehicleLoader::Start() { StartRoutine(SpawnLater(this)); }

void VehicleLoader::SetActualTransformBasedOnIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(spawnPoints.size()) || !spawnPoints[static_cast<std::size_t>(index)]) {
        return;
    }
    run->actualTransformToLoad = spawnPoints[static_cast<std::size_t>(index)];
}

void VehicleLoader::LoadVehicle()
{
    auto loader = LevelLoader::instance;
    if (!loader) return;
    if (loader->actualLevel == SceneryName(Scenery::playground)) {
        if (auto* upgrades = FindSeam<IUpgrades>()) SetActualTransformBasedOnIndex(upgrades->LatestSpawn());
    }
    if (loader->actualLevel == SceneryName(Scenery::bonusMapOne)) {
        // The distribution includes both ends, hence size minus one; with no points the range
        // would be 0 to -1, which is invalid.
        if (!spawnPoints.empty()) {
            static std::mt19937 random{std::random_device{}()};
            std::uniform_int_distribution<int> pick(0, static_cast<int>(spawnPoints.size()) - 1);
            SetActualTransformBasedOnIndex(pick(random));
        }
        // The conditional yields a temporary vector, which this reference keeps alive to the end
        // of the block. A missing configuration counts as an empty list.
        const auto& bonus = loader->vehicleConfig ? loader->vehicleConfig->BonusVehicleDefinitions : std::vector<Vehicle>{};
        if (bonus.empty()) {
            Platform::EngineLog::Error("VehicleLoader: no bonus vehicle to spawn");
            return;
        }
        LoadSpecificVehicle(bonus.front());
        // Returning here keeps the ordinary placement below from spawning a second vehicle.
        return;
    }
    if (run->actualTransformToLoad) loader->LoadVehicleToScene(*run->actualTransformToLoad);
}

void VehicleLoader::LoadSpecificVehicle(const Vehicle& vehicle)
{
    auto loader = LevelLoader::instance;
    if (loader && run->actualTransformToLoad) loader->LoadVehicleToScene(*run->actualTransformToLoad, vehicle);
}

void VehicleLoader::ResetVehiclePosition()
{
    ResetVehPos();
    if (auto* menu = FindSeam<IMenuPanels>()) menu->HideActivePanel();
}

void VehicleLoader::ResetVehPos()
{
    if (run->vehicleTrans && run->actualTransformToLoad)
        run->vehicleTrans->SetPositionAndRotation(run->actualTransformToLoad->Position(), run->actualTransformToLoad->Rotation());
}

} // namespace Rovanta
