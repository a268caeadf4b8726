/*
 * Describes the level module's types to the reflection registry under the string names that
 * content uses. RegisterLevelTypes first adds the enumerations and plain records, then the scene
 * components, then the three states. Within each step the small types come before the larger ones
 * that build on them, and an object reference is registered directly after its component. The
 * registry passed in is the only state the functions share. The strings are independent of the C++
 * identifiers, so renaming a member leaves content working, while changing a string breaks content
 * that uses the old one.
 */
#include "game/levels/register_level_types.h"

#include "core/content/content_types.h"
#include "game/levels/change_state.h"
#include "game/levels/game_states.h"
#include "game/levels/icon_image.h"
#include "game/levels/initialization.h"
#include "game/levels/level_data.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/light_loader.h"
#include "game/levels/load_bonus_level.h"
#include "game/levels/scene_helpers.h"
#include "game/levels/vehicle_loader.h"
#include "game/menus/control_binding.h"

namespace Rovanta {

namespace {

using Mirvalen::Content::RegisterComponent;
using Mirvalen::Content::RegisterObjectReference;
using Mirvalen::Content::RequiredAttribute;

// Goes from enumerations to small records to the vehicle and level definitions, and ends each
// group with its config record. A new record belongs after the types its fields use, to keep that
// order.
void RegisterRecords(Mirvalen::Reflection::TypeRegistry& registry)
{
    auto scenery = registry.Enum<Scenery>("Rovanta.Scenery", "Rovanta");
    // The enumerators are listed by hand, so a new Scenery value has no registered member until it
    // is added to this list. The text comes from SceneryName, which keeps the content name and the
    // name used in code the same.
    for (Scenery s : {Scenery::parkingLot, Scenery::waterfront, Scenery::playground, Scenery::ctrBasic,
                      Scenery::greenMap, Scenery::bonusMapOne, Scenery::golfMap1})
        scenery.Member(std::string(SceneryName(s)), s);
    // Unlike the sceneries, these member names are written out here, so a new vehicle type needs
    // both its name and its value on a line of its own.
    registry.Enum<vehicleType>("Rovanta.vehicleType", "Rovanta")
        .Member("car", vehicleType::car)
        .Member("truck", vehicleType::truck)
        .Member("none", vehicleType::none);
    registry.Enum<Currencies>("Rovanta.Currencies", "Rovanta")
        .Member("coins", Currencies::coins)
        .Member("diamonds", Currencies::diamonds);
    registry.Struct<Color>("Rovanta.Color", "Rovanta")
        .Field<&Color::r>("r").Field<&Color::g>("g").Field<&Color::b>("b").Field<&Color::a>("a");
    // Registered after Color and before the level definitions, which have a lightDefinition field
    // of their own.
    registry.Class<LightDefinition>("Rovanta.LightDefinition", "Rovanta")
        .Field<&LightDefinition::skyColor>("skyColor")
        .Field<&LightDefinition::equatorColor>("equatorColor")
        .Field<&LightDefinition::groundColor>("groundColor")
        .Field<&LightDefinition::directionalLightColor>("directionalLightColor")
        .Field<&LightDefinition::lightTransform>("lightTransform")
        .Field<&LightDefinition::reflectionCubemap>("reflectionCubemap")
        .Field<&LightDefinition::skyboxMaterial>("skyboxMaterial")
        .Field<&LightDefinition::lightIntensity>("lightIntensity")
        .Field<&LightDefinition::shadowsStrength>("shadowsStrength");
    registry.Struct<Sprite>("Rovanta.Sprite", "Rovanta")
        .Field<&Sprite::name>("name").Field<&Sprite::width>("width").Field<&Sprite::height>("height");
    // The member called type appears to content as vehicleType, the same word as the enumeration's
    // name; a search for the C++ member name alone will not find it in content. Three fields carry
    // RequiredAttribute: the ID, the kitform and the camera. The others can keep the defaults of
    // the class.
    registry.Class<Vehicle>("Rovanta.Vehicle", "Rovanta")
        .Field<&Vehicle::vehicleID>("vehicleID", RequiredAttribute{})
        .Field<&Vehicle::displayName>("displayName")
        .Field<&Vehicle::vehicleIcon>("vehicleIcon")
        .Field<&Vehicle::isDefaultVehicle>("isDefaultVehicle")
        .Field<&Vehicle::canBeBoughtByVideo>("canBeBoughtByVideo")
        .Field<&Vehicle::type>("vehicleType")
        .Field<&Vehicle::price>("price")
        .Field<&Vehicle::currency>("currency")
        .Field<&Vehicle::secPrice>("secPrice")
        .Field<&Vehicle::secCurrency>("secCurrency")
        .Field<&Vehicle::vehicleKitform>("vehicleKitform", RequiredAttribute{})
        .Field<&Vehicle::vehicleCamera>("vehicleCamera", RequiredAttribute{});
    // The three fields keep their differing C++ spellings, capital first letters included, because
    // the string has to match what content writes.
    registry.Class<VehicleConfig>("Rovanta.VehicleConfig", "Rovanta")
        .Field<&VehicleConfig::VehiclesDefinition>("VehiclesDefinition")
        .Field<&VehicleConfig::TrucksDefinitions>("TrucksDefinitions")
        .Field<&VehicleConfig::BonusVehicleDefinitions>("BonusVehicleDefinitions");
    // Here too the member type is published as vehicleType, in line with Vehicle. The ID, the
    // scenery and the kitform carry RequiredAttribute; UseCustomLight and lightDefinition do not,
    // so a level can leave out both.
    registry.Class<LevelDefinition>("Rovanta.LevelDefinition", "Rovanta")
        .Field<&LevelDefinition::levelID>("levelID", RequiredAttribute{})
        .Field<&LevelDefinition::displayName>("displayName")
        .Field<&LevelDefinition::levelReward>("levelReward")
        .Field<&LevelDefinition::rewardCurrency>("rewardCurrency")
        .Field<&LevelDefinition::timeToEnd>("timeToEnd")
        .Field<&LevelDefinition::vehicleIsInvincible>("vehicleIsInvincible")
        .Field<&LevelDefinition::isBossLevel>("isBossLevel")
        .Field<&LevelDefinition::scenery>("scenery", RequiredAttribute{})
        .Field<&LevelDefinition::levelKitform>("levelKitform", RequiredAttribute{})
        .Field<&LevelDefinition::type>("vehicleType")
        .Field<&LevelDefinition::UseCustomLight>("UseCustomLight")
        .Field<&LevelDefinition::lightDefinition>("lightDefinition");
    // Last of the records, because it gathers the level definitions registered just above.
    registry.Class<LevelsConfig>("Rovanta.LevelsConfig", "Rovanta")
        .Field<&LevelsConfig::levels>("levels")
        .Field<&LevelsConfig::playgroundLevel>("playgroundLevel")
        .Field<&LevelsConfig::bonusLevel>("bonusLevel");
}

// Components that others point to come first: the light before LightLoader, the icon before
// LevelLoader, and ChangeState before Initialization.
void RegisterComponents(Mirvalen::Reflection::TypeRegistry& registry)
{
    // The sun is the platform's light; content names it by the game's own type name.
    RegisterComponent<DirectionalLight>(registry, "Rovanta.DirectionalLight", "Rovanta")
        .Field<&DirectionalLight::color>("color")
        .Field<&DirectionalLight::intensity>("intensity")
        .Field<&DirectionalLight::shadowStrength>("shadowStrength");
    // Needs the component's registration above it; the directionalLight field of LightLoader
    // follows directly after.
    RegisterObjectReference<DirectionalLight>(registry);
    // Only defaultLight carries RequiredAttribute, so a scene may leave out the definition to use
    // and the light itself.
    RegisterComponent<LightLoader>(registry, "Rovanta.LightLoader", "Rovanta")
        .Field<&LightLoader::defaultLight>("defaultLight", RequiredAttribute{})
        .Field<&LightLoader::lightDefinitionToUse>("lightDefinitionToUse")
        .Field<&LightLoader::directionalLight>("directionalLight");
    RegisterComponent<VehicleLoader>(registry, "Rovanta.VehicleLoader", "Rovanta")
        .Field<&VehicleLoader::spawnPoints>("spawnPoints")
        .Field<&VehicleLoader::isMazeLevel>("isMazeLevel");
    RegisterComponent<IconImage>(registry, "Rovanta.IconImage", "Rovanta")
        .Field<&IconImage::sprite>("sprite")
        .Field<&IconImage::width>("width")
        .Field<&IconImage::height>("height");
    // Placed before LevelLoader, whose two icon fields, nextVehIcon and crashVehIcon, come next.
    RegisterObjectReference<IconImage>(registry);
    // Both configs carry RequiredAttribute, while the icons do not, so a scene without these icons
    // can still declare the loader.
    RegisterComponent<LevelLoader>(registry, "Rovanta.LevelLoader", "Rovanta")
        .Field<&LevelLoader::levelsConfig>("levelsConfig", RequiredAttribute{})
        .Field<&LevelLoader::vehicleConfig>("vehicleConfig", RequiredAttribute{})
        .Field<&LevelLoader::nextVehIcon>("nextVehIcon")
        .Field<&LevelLoader::crashVehIcon>("crashVehIcon");
    // The bonus offer panel's two controls: the video that opens the bonus level, and the way on without it.
    RegisterComponent<LoadBonusLevel>(registry, "Rovanta.LoadBonusLevel", "Rovanta")
        .Field<&LoadBonusLevel::blocker>("blocker")
        .Attribute(ControlOperation::Of<&LoadBonusLevel::TryToWatchVideoForLoadBonusLevel>("TryToWatchVideoForLoadBonusLevel"))
        .Attribute(ControlOperation::Of<&LoadBonusLevel::GoToNextLevel>("GoToNextLevel"));
    RegisterComponent<LevelData>(registry, "Rovanta.LevelData", "Rovanta").Field<&LevelData::levelName>("levelName");
    // Registered without fields, as its whole effect is in Awake. The spelling of the name is part
    // of the content format, so correcting it here would break scenes that declare it.
    RegisterComponent<DonDestroyOnLoad>(registry, "Rovanta.DonDestroyOnLoad", "Rovanta");
    RegisterComponent<StaticBatching>(registry, "Rovanta.StaticBatching", "Rovanta");
    RegisterComponent<State_basic>(registry, "Rovanta.State_basic", "Rovanta");
    RegisterComponent<LevelManager>(registry, "Rovanta.LevelManager", "Rovanta")
        .Field<&LevelManager::loadLevelBasedOnIndex>("loadLevelBasedOnIndex")
        .Field<&LevelManager::levelIndexToLoad>("levelIndexToLoad")
        .Field<&LevelManager::loadPlaygroundOnStart>("loadPlaygroundOnStart")
        .Field<&LevelManager::vehicleIDToLoad>("vehicleIDToLoad")
        .Field<&LevelManager::blockBonusLevel>("blockBonusLevel")
        .Field<&LevelManager::bonusLevelInterval>("bonusLevelInterval")
        .Field<&LevelManager::bonusLevelFirstLvlShow>("bonusLevelFirstLvlShow");
    RegisterComponent<ChangeState>(registry, "Rovanta.ChangeState", "Rovanta")
        .Field<&ChangeState::stateIdentifier>("stateIdentifier")
        .Field<&ChangeState::changeStateOnStart>("changeStateOnStart");
    // Follows the same pattern as the light and the icon: component first, then its reference,
    // then the component that comes to use it.
    RegisterObjectReference<ChangeState>(registry);
    // Shares the field name changeStateOnStart with ChangeState above, but only this one carries
    // RequiredAttribute.
    RegisterComponent<Initialization>(registry, "Rovanta.Initialization", "Rovanta")
        .Field<&Initialization::changeStateOnStart>("changeStateOnStart", RequiredAttribute{});
}

} // namespace

void RegisterLevelTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterRecords(registry);
    RegisterComponents(registry);
    // The states are plain classes with a base rather than components, so scenes do not attach
    // them to objects. Their base State comes from the states module, whose types therefore have
    // to be registered before this function runs.
    registry.Class<LoadingState>("Rovanta.LoadingState", "Rovanta").Base<Mirvalen::States::State>();
    registry.Class<MenuState>("Rovanta.MenuState", "Rovanta").Base<Mirvalen::States::State>();
    registry.Class<GameState>("Rovanta.GameState", "Rovanta").Base<Mirvalen::States::State>();
}

} // namespace Rovanta
