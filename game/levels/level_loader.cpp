/*
 * Brings a level into play: scenery scene first, then the level's template, then a vehicle with
 * its camera. A load request compares the wanted scenery with actualLevel and either instantiates
 * the template at once or leaves that to a callback that runs when the scene has loaded.
 * levelKitforms holds the template, vehicle and camera of the running level, so the next template
 * clears them together, while the vehicle on show in the garage is kept in actualVehicleInGarage.
 * The rules, HUD, upgrades and garage are reached through seams and skipped when absent.
 */
#include "game/levels/level_loader.h"

#include "game/levels/level_manager.h"
#include "game/levels/level_seams.h"
#include "game/levels/light_loader.h"
#include "game/levels/vehicle_loader.h"
#include "platform/log/engine_log.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<LevelLoader> LevelLoader::instance;

namespace {

bool IsPlayground(const std::string& scene) { return scene == SceneryName(Scenery::playground); }

// An entry may already have been destroyed elsewhere, hence the test. The list is emptied so that
// no dead references stay behind.
void DestroyAll(std::vector<Platform::Ref<Platform::GameObject>>& objects)
{
    for (auto& object : objects) {
        if (object) Platform::Destroy(*object);
    }
    objects.clear();
}

} // namespace

void LevelLoader::Awake()
{
    instance = this;
    actualLevelIndex = 0;
    // Empty means no scenery is loaded, so the first load has nothing to unload.
    actualLevel.clear();
    auto settings = Platform::StoredSettings::Current();
    vehicleIndex = settings->GetInt("vehicleIndex", 0);
    truckIndex = settings->GetInt("truckIndex", 0);
    vehicleAvailableIndex = settings->GetInt("vehicleAvailableIndex", 0);
    truckAvailableIndex = settings->GetInt("truckAvailableIndex", 0);
    InitializeVehicles();
}

// Returns null outside the configured range, which callers use as their check for a bad index. The
// pointer refers into levelsConfig, so it is not for keeping.
const LevelDefinition* LevelLoader::Level(int index) const
{
    if (index < 0 || index >= LevelCount()) return nullptr;
    return &levelsConfig->levels[static_cast<std::size_t>(index)];
}

void LevelLoader::StartSceneryLoad(const std::string& sceneName, std::function<void()> whenLoaded)
{
    auto& scenes = Platform::Engine::Current().Scenes();
    // The game scene is left loaded, as it is not scenery.
    if (!actualLevel.empty() && actualLevel != GameSceneName) scenes.UnloadSceneAsync(actualLevel);
    // Changed at the request, not on completion: from here on actualLevel names the scene being
    // loaded.
    actualLevel = sceneName;
    // One pending load at a time: a newer request replaces what the older one would have instantiated.
    run->pendingScene = sceneName;
    run->pendingLoaded = std::move(whenLoaded);
    // A request made while one is pending reuses this subscription and just replaces the scene
    // name and callback it reads.
    if (!run->sceneLoaded) {
        run->sceneLoaded = scenes.SceneLoaded().Subscribe(
            [self = Platform::Ref<LevelLoader>(this)](Platform::Scene scene, Platform::LoadSceneMode) {
                // Other scenes may finish loading in between; they are ignored and the wait goes
                // on.
                if (!self || scene.Name() != self->run->pendingScene) return;
                self->run->sceneLoaded.Reset();
                // Moved out and the pending state cleared before the call, so a callback that
                // starts another scenery load does not have its new request wiped.
                auto loaded = std::move(self->run->pendingLoaded);
                self->run->pendingScene.clear();
                if (loaded) loaded();
            });
    }
    if (!scenes.LoadSceneAsync(sceneName, Platform::LoadSceneMode::Additive))
        Platform::EngineLog::Error("LevelLoader: no scenery scene '" + sceneName + "'");
}

void LevelLoader::LoadLevelFromConfig(int index)
{
    const LevelDefinition* level = Level(index);
    if (!level) {
        Platform::EngineLog::Error("LevelLoader: no level " + std::to_string(index));
        return;
    }
    const std::string scene(SceneryName(level->scenery));
    // The scenery is already there, so the template is replaced without reloading the scene.
    if (scene == actualLevel) {
        LoadLevelKitform(index);
        return;
    }
    Platform::EngineLog::Info("LevelLoader: loading scenery '" + scene + "' for level " + std::to_string(index));
    // The template of the level that was asked for, not whatever the unlocked index says by then.
    StartSceneryLoad(scene, [self = Platform::Ref<LevelLoader>(this), index] {
        if (!self) return;
        if (auto* upgrades = FindSeam<IUpgrades>()) upgrades->DestroySpawnedUpgrades();
        self->LoadLevelKitform(index);
    });
}

void LevelLoader::InstantiateTemplate(const LevelDefinition& definition)
{
    if (auto* hud = FindSeam<IHud>()) hud->HideReverse();
    // Also removes the previous vehicle and camera, which share this list. It happens before the
    // template check, so a level without a template leaves the course empty.
    DestroyAll(levelKitforms);
    if (!definition.levelKitform) {
        Platform::EngineLog::Error("LevelLoader: level '" + definition.levelID + "' has no template");
        return;
    }
    // Set before the template is instantiated, so components waking up in it can already ask which
    // level is in play.
    run->levelInPlay = definition;
    levelKitforms.emplace_back(&Platform::Instantiate(definition.levelKitform->Root()));
    Platform::EngineLog::Info("LevelLoader: instantiated the template of level '" + definition.levelID + "'");
    // Also begins a new run in the rules: the earlier result no longer counts.
    if (auto* rules = FindSeam<ILevelRules>()) rules->SetLevelRewardAndInvincibility(definition.levelReward, definition.vehicleIsInvincible);
    if (auto lights = LightLoader::instance) lights->LoadLights();
    if (auto* sounds = FindSeam<ISoundManager>()) sounds->TurnOnSpecificSounds(true);
}

void LevelLoader::LoadLevelKitform(int index)
{
    // Keeps the index that was asked for even when the manager substitutes another. Asked for 4
    // with levelIndexToLoad 9, the template is level 9's while actualLevelIndex stays 4, and
    // ChooseLevelVehicle takes the vehicle kind from level 4.
    actualLevelIndex = index;
    if (auto manager = LevelManager::instance; manager && manager->loadLevelBasedOnIndex) index = manager->levelIndexToLoad;
    if (const LevelDefinition* level = Level(index)) InstantiateTemplate(*level);
}

// Leaves actualLevelIndex alone, since a definition need not come from the configured list, and
// marks the level as not started.
void LevelLoader::LoadLevelKitform(const LevelDefinition& definition)
{
    InstantiateTemplate(definition);
    if (auto* rules = FindSeam<ILevelRules>()) rules->SetLevelStarted(false);
}

void LevelLoader::LoadLevel(const LevelDefinition& definition)
{
    const std::string scene(SceneryName(definition.scenery));
    if (scene == actualLevel) {
        LoadLevelKitform(definition);
    } else {
        const bool playground = IsPlayground(scene);
        // The definition is captured by value, as the caller's object may be gone when the scene
        // arrives. Upgrades are spawned after the template is in place.
        StartSceneryLoad(scene, [self = Platform::Ref<LevelLoader>(this), definition, playground] {
            if (!self) return;
            self->LoadLevelKitform(definition);
            if (auto* upgrades = FindSeam<IUpgrades>(); upgrades && playground) upgrades->SpawnUpgrades();
        });
    }
    // Raised once the request is made; with new scenery the template may still be on its way.
    OnLevelLoaded(definition.levelID);
}

void LevelLoader::LoadLevel(int index)
{
    LoadLevelFromConfig(index);
    HandleLevelLoaded(index);
}

// Loads a bare scene: no template, no callback and no OnLevelLoaded.
void LevelLoader::LoadLevel(const std::string& sceneName)
{
    auto& scenes = Platform::Engine::Current().Scenes();
    if (!actualLevel.empty()) scenes.UnloadSceneAsync(actualLevel);
    scenes.LoadSceneAsync(sceneName, Platform::LoadSceneMode::Additive);
    actualLevel = sceneName;
}

void LevelLoader::HandleLevelLoaded(int index)
{
    if (const LevelDefinition* level = Level(index)) OnLevelLoaded(level->levelID);
}

void LevelLoader::HandleLevelLoaded(const std::string& levelID) { OnLevelLoaded(levelID); }

// The result points into the garage's or the configuration's data, so it is used at once and not
// stored. Null means there is no vehicle at all to choose.
const Vehicle* LevelLoader::ChooseLevelVehicle()
{
    const LevelDefinition* level = Level(actualLevelIndex);
    const vehicleType type = level ? level->type : vehicleType::car;
    const Vehicle* chosen = nullptr;
    if (auto* garage = FindSeam<IGarage>()) {
        garage->SwitchGarageType(type);
        chosen = garage->GetSelectedVeh();
        if (chosen) CurrentVehicleIcon = chosen->vehicleIcon;
    } else {
        // Without a garage the stored selection of the level's kind is what it would have picked.
        const auto& list = type == vehicleType::truck ? trucksFromConfigList : vehiclesFromConfigList;
        // A stored index outside the list falls back to the first entry: truckIndex 7 with three
        // trucks gives the first truck.
        const int index = type == vehicleType::truck ? truckIndex : vehicleIndex;
        if (index >= 0 && index < static_cast<int>(list.size())) chosen = &list[static_cast<std::size_t>(index)];
        else if (!list.empty()) chosen = &list.front();
    }
    auto manager = LevelManager::instance;
    // These start options override the garage. The search does not stop at a match, so with a
    // repeated ID the last one wins, trucks after cars; with no match the earlier choice stands.
    if (manager && (manager->loadLevelBasedOnIndex || manager->loadPlaygroundOnStart) && vehicleConfig) {
        for (const auto* list : {&vehicleConfig->VehiclesDefinition, &vehicleConfig->TrucksDefinitions}) {
            for (const Vehicle& vehicle : *list) {
                if (vehicle.vehicleID == manager->vehicleIDToLoad) chosen = &vehicle;
            }
        }
    }
    return chosen;
}

// Returns null when the vehicle has no camera or the camera has no CameraFollower, so callers test
// the result before using it.
CameraFollower* LevelLoader::SpawnCamera(const Vehicle& vehicle, Platform::Transform& spawn, float up,
                                         Platform::GameObject& car)
{
    if (!vehicle.vehicleCamera) return nullptr;
    // The offset is in world axes and ignores which way the spawn point faces.
    auto& camera = Platform::Instantiate(vehicle.vehicleCamera->Root(), spawn.Position() + Platform::Vector3{0, up, -10},
                                         spawn.Rotation(), &spawn);
    // Detached, so the camera does not follow the spawn point or get destroyed with it.
    camera.GetTransform().SetParent(nullptr);
    auto* follower = camera.GetComponent<CameraFollower>();
    if (follower) {
        follower->target = car.GetTransform();
        follower->parentRigidbody = car.GetComponent<Platform::Rigidbody>();
    }
    return follower;
}

void LevelLoader::LoadVehicleToScene(Platform::Transform& spawn)
{
    const Vehicle* vehicle = ChooseLevelVehicle();
    if (!vehicle || !vehicle->vehicleKitform) {
        Platform::EngineLog::Error("LevelLoader: no vehicle to spawn for this level");
        return;
    }
    // CurrentVehicleIcon is set from the garage's pick, so without one the crash screen keeps the
    // sprite it had.
    if (auto icon = crashVehIcon; icon && CurrentVehicleIcon) icon->sprite = *CurrentVehicleIcon;
    auto& car = Platform::Instantiate(vehicle->vehicleKitform->Root(), spawn.Position(), spawn.Rotation());
    const bool playground = IsPlayground(actualLevel);
    levelKitforms.emplace_back(&car);
    if (auto* follower = SpawnCamera(*vehicle, spawn, playground ? 500.0f : 5.0f, car)) {
        // The playground is tested first, so its camera settings win even if isMazeLevel is set.
        if (playground) {
            follower->distance = follower->distanceInPlayground;
            follower->height = follower->heightInPlayground;
        } else if (auto spawner = VehicleLoader::instance; spawner && spawner->isMazeLevel) {
            follower->distance = follower->distaneInMaze;
            follower->height = follower->heightInMaze;
        }
        levelKitforms.emplace_back(&follower->GetGameObject());
        basicCameraFollower = follower;
    }
    if (auto spawner = VehicleLoader::instance) spawner->SetVehicleTrans(car.GetTransform());
    auto* menu = FindSeam<IMenuPanels>();
    auto* rules = FindSeam<ILevelRules>();
    // With a panel showing, this spawn begins a new run, so the start flag is cleared and the
    // lives refilled. With no panel open both are left as they are.
    if (menu && rules && !menu->ActivePanelName().empty()) {
        rules->SetLevelStarted(false);
        rules->SetLives(3);
    }
    Platform::EngineLog::Info("LevelLoader: spawned vehicle '" + vehicle->vehicleID + "' at " +
                              spawn.GetGameObject().Name());
}

void LevelLoader::LoadVehicleFromGarage(Platform::Transform& spawn, const Vehicle& vehicle, const CameraFollower& settings)
{
    // A Rigidbody on the object itself marks the vehicle in this mixed list; entries without one,
    // such as the camera reused below, stay.
    std::erase_if(levelKitforms, [](const Platform::Ref<Platform::GameObject>& object) {
        if (!object || !object->GetComponent<Platform::Rigidbody>()) return false;
        Platform::Destroy(*object);
        return true;
    });
    if (!vehicle.vehicleKitform) return;
    auto& car = Platform::Instantiate(vehicle.vehicleKitform->Root(), spawn.Position(), spawn.Rotation(), &spawn);
    car.GetTransform().SetParent(nullptr);
    levelKitforms.emplace_back(&car);
    if (auto spawner = VehicleLoader::instance) spawner->SetVehicleTrans(car.GetTransform());
    // The camera outlives the swap, so it takes over the new settings and must be pointed at the
    // new car, its old target having been destroyed.
    auto camera = basicCameraFollower;
    if (!camera) return;
    camera->distanceMultiplier = settings.distanceMultiplier;
    camera->distance = settings.distance;
    camera->rotationSnapTime = settings.rotationSnapTime;
    camera->distanceSnapTime = settings.distanceSnapTime;
    camera->height = settings.height;
    camera->heightDamping = settings.heightDamping;
    camera->lookAtHeight = settings.lookAtHeight;
    camera->target = car.GetTransform();
    camera->parentRigidbody = car.GetComponent<Platform::Rigidbody>();
}

// Puts a vehicle on show in the garage. Its objects go into their own list, so loading a level
// template does not remove them, and showing another vehicle replaces both car and camera.
void LevelLoader::LoadVehicleToScene(Platform::Transform& spawn, const Vehicle& vehicle)
{
    DestroyAll(actualVehicleInGarage);
    if (!vehicle.vehicleKitform) return;
    auto& car = Platform::Instantiate(vehicle.vehicleKitform->Root(), spawn.Position(), spawn.Rotation(), &spawn);
    car.GetTransform().SetParent(nullptr);
    actualVehicleInGarage.emplace_back(&car);
    if (auto* follower = SpawnCamera(vehicle, spawn, 5.0f, car)) actualVehicleInGarage.emplace_back(&follower->GetGameObject());
    if (auto spawner = VehicleLoader::instance) spawner->SetVehicleTrans(car.GetTransform());
}

} // namespace Rovanta
