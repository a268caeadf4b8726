// LevelLoader: loads a level — swaps the scenery scene next to the game scene "Game", instantiates the level's
// template and spawns the vehicle with its camera — and announces loaded and restarting levels. A scene component
// of the game scene; the last one created is `instance`.
//
//   // given: void Track(const std::string& levelId); Platform::Ref<LevelLoader> loader;
//   Platform::ScopedSubscription loaded(Rovanta::LevelLoader::instance->OnLevelLoaded, [](const std::string& id) { Track(id); });
//   loader->LoadLevel(2);                   // OnLevelLoaded("level_3") now, the template when its scenery is in
//
// OnLevelLoaded(level id) is raised on the main thread: with a new scenery at once, before the template exists;
// with the same scenery after the template was replaced. OnLevelRestarting is raised by LevelRestarting.
//
// The vehicle offer after a level: the summary asks isNextVehicleAvailable, then takes the offer with
// UnlockNextVehicle (after a rewarded video) or passes it with SkipNextVehicle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/camera_follower.h"
#include "game/levels/level_types.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class LevelLoader : public Platform::Component {
public:
    static Platform::Ref<LevelLoader> instance;
    static constexpr const char* GameSceneName = "Game";

    std::string actualLevel;
    int actualLevelIndex = 0;
    std::shared_ptr<LevelsConfig> levelsConfig;
    std::shared_ptr<VehicleConfig> vehicleConfig;
    std::vector<Platform::Ref<Platform::GameObject>> levelKitforms;
    std::vector<Platform::Ref<Platform::GameObject>> actualVehicleInGarage;
    Platform::Ref<CameraFollower> basicCameraFollower;

    // The vehicle catalogue: every car then every truck of the vehicle asset, split by kind; the ones a video can
    // still unlock, by their position among their kind.
    std::vector<Vehicle> allVehs;
    std::vector<Vehicle> vehiclesFromConfigList;
    std::vector<Vehicle> trucksFromConfigList;
    std::vector<Vehicle> vehiclesAvailableFromVideo;
    std::vector<Vehicle> trucksAvailableFromVideo;
    int vehicleIndex = 0;
    int truckIndex = 0;
    // Position of the next offer in the available lists; the offer chosen by isNextVehicleAvailable (-1: none).
    int vehicleAvailableIndex = 0;
    int truckAvailableIndex = 0;
    int nextVehicleIndex = -1;
    int nextTruckIndex = -1;
    // Every multiple of it (from 10 on) comes without an offer.
    int firstTruckLevel = 10;
    Platform::Ref<IconImage> nextVehIcon;
    Platform::Ref<IconImage> crashVehIcon;
    std::optional<Sprite> CurrentVehicleIcon;

    Platform::Event<const std::string&> OnLevelLoaded;
    Platform::Event<> OnLevelRestarting;

    int LevelCount() const { return levelsConfig ? static_cast<int>(levelsConfig->levels.size()) : 0; }
    const LevelDefinition* Level(int index) const;
    // The level whose template was instantiated last (a list level, the playground or the bonus level); null
    // before the first.
    const LevelDefinition* LevelInPlay() const { return run->levelInPlay ? &*run->levelInPlay : nullptr; }

    void LoadLevelFromConfig(int index);
    void LoadLevelKitform(int index);
    void LoadLevelKitform(const LevelDefinition& definition);
    // The playground or the bonus level.
    void LoadLevel(const LevelDefinition& definition);
    void LoadLevel(int index);
    // A scene by name in place of the scenery: no template, no event.
    void LoadLevel(const std::string& sceneName);
    void LoadLevel(const char* sceneName) { LoadLevel(std::string(sceneName)); }
    void HandleLevelLoaded(int index);
    void HandleLevelLoaded(const std::string& levelID);
    void LevelRestarting() { OnLevelRestarting(); }

    // The level's vehicle (garage selection, test switch or the stored selection) and its camera at `spawn`.
    void LoadVehicleToScene(Platform::Transform& spawn);
    // A showcase or bonus vehicle at `spawn`, kept apart from the level's objects.
    void LoadVehicleToScene(Platform::Transform& spawn, const Vehicle& vehicle);
    // The garage swaps the vehicle in play: the new one at `spawn`, the existing camera told `settings` and pointed
    // at it.
    void LoadVehicleFromGarage(Platform::Transform& spawn, const Vehicle& vehicle, const CameraFollower& settings);

    void InitializeVehicles();
    // Whether a vehicle is offered after the level at the unlocked index; shows it on `nextVehIcon`.
    bool isNextVehicleAvailable();
    void UnlockNextVehicle();
    void UnlockActualVehicleOffer(vehicleType type);
    void SkipNextVehicle();
    void SkipActualOffer(vehicleType type);
    // Sets the sprite at twice its native size.
    static void SetIconToImage(IconImage& image, const Sprite& sprite);
    const std::vector<Vehicle>& GetVehiclesFromConfig() const { return vehiclesFromConfigList; }
    const std::vector<Vehicle>& GetTruckFromConfig() const { return trucksFromConfigList; }

protected:
    void Awake() override;

private:
    void StartSceneryLoad(const std::string& sceneName, std::function<void()> whenLoaded);
    void InstantiateTemplate(const LevelDefinition& definition);
    const Vehicle* ChooseLevelVehicle();
    // The level at the unlocked index, or null.
    const LevelDefinition* OfferLevel() const;
    CameraFollower* SpawnCamera(const Vehicle& vehicle, Platform::Transform& spawn, float up, Platform::GameObject& car);

    // The one scenery load under way: its scene, what follows once it is in, and the wait for it.
    struct Running {
        std::string pendingScene;
        std::function<void()> pendingLoaded;
        Platform::ScopedSubscription sceneLoaded;
        std::optional<LevelDefinition> levelInPlay;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
