// The level, vehicle and lighting records that the level assets hold, with the name tables of their enumerations.
//
//   // given: Mirvalen::Content::ContentLoader& loader; void OfferTrucks();
//   auto levels = loader.LoadAsset<Rovanta::LevelsConfig>("Data/levels.json");
//   std::string_view scene = Rovanta::SceneryName(levels->levels[0].scenery);   // "parkingLot"
//   if (levels->levels[0].type == Rovanta::vehicleType::truck) OfferTrucks();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/levels/icon_image.h"
#include "platform/engine/instantiate.h"
#include "platform/math/vector3.h"

namespace Rovanta {

// Each member's name is the name of its scenery scene.
enum class Scenery { parkingLot = 0, waterfront = 1, playground = 2, ctrBasic = 3, greenMap = 4, bonusMapOne = 5, golfMap1 = 6 };
std::string_view SceneryName(Scenery scenery);
std::optional<Scenery> SceneryFromName(std::string_view name);

enum class vehicleType { car = 0, truck = 1, none = 2 };
enum class Currencies { coins = 0, diamonds = 1 };

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Vehicle {
    std::string vehicleID;
    std::string displayName;
    Sprite vehicleIcon;
    bool isDefaultVehicle = false;
    bool canBeBoughtByVideo = true;
    vehicleType type = vehicleType::car;
    int price = 500;
    Currencies currency = Currencies::coins;
    int secPrice = 100;
    Currencies secCurrency = Currencies::diamonds;
    std::shared_ptr<Platform::Template> vehicleKitform; // root carries the rigid body
    std::shared_ptr<Platform::Template> vehicleCamera;  // root carries the CameraFollower
    friend bool operator==(const Vehicle&, const Vehicle&) = default;
};

struct VehicleConfig {
    std::vector<Vehicle> VehiclesDefinition;
    std::vector<Vehicle> TrucksDefinitions;
    std::vector<Vehicle> BonusVehicleDefinitions;
};

struct LightDefinition {
    Color skyColor;
    Color equatorColor;
    Color groundColor;
    Color directionalLightColor{1, 1, 1, 1};
    Platform::Vector3 lightTransform; // Euler degrees of the sun's local rotation
    std::string reflectionCubemap;    // empty: none
    std::string skyboxMaterial;       // empty: none
    float lightIntensity = 1.0f;
    float shadowsStrength = 1.0f;
};

struct LevelDefinition {
    std::string levelID;
    std::string displayName;
    int levelReward = 0;
    Currencies rewardCurrency = Currencies::coins;
    float timeToEnd = 60.0f; // s
    bool vehicleIsInvincible = false;
    bool isBossLevel = false;
    Scenery scenery = Scenery::parkingLot;
    std::shared_ptr<Platform::Template> levelKitform;
    vehicleType type = vehicleType::car;
    bool UseCustomLight = false;
    std::shared_ptr<LightDefinition> lightDefinition; // carried by the asset, read by nothing
    friend bool operator==(const LevelDefinition&, const LevelDefinition&) = default;
};

struct LevelsConfig {
    std::vector<LevelDefinition> levels;
    LevelDefinition playgroundLevel;
    LevelDefinition bonusLevel;
};

} // namespace Rovanta
