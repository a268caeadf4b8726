/*
 * Describes the level components to the type registry, so that authored content can create them by
 * name and fill their fields. RegisterLevelObjects runs four groups in order, starting with the
 * drawing types that later groups refer to. Within a group, enums, structs and object references
 * come before the components whose fields use them. The strings are the names content is written
 * with, so renaming a C++ member leaves content working as long as its string stays the same.
 */
#include "game/levels/internal/register_level_objects.h"

#include "core/content/content_types.h"
#include "game/levels/bonus_coin.h"
#include "game/levels/bonus_coin_spawner.h"
#include "game/levels/boost_zone.h"
#include "game/levels/level_props.h"
#include "game/levels/level_texts.h"
#include "game/levels/mesh_renderer.h"
#include "game/levels/parking_gate.h"
#include "game/levels/quick_time_event.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/particle_system.h"
#include "platform/graphics/text_mesh.h"

namespace Rovanta::Internal {

namespace {

using Mirvalen::Content::RegisterComponent;
using Mirvalen::Content::RegisterObjectReference;

// What the objects are drawn with; first, as the objects name them.
void RegisterStandIns(Mirvalen::Reflection::TypeRegistry& registry)
{
    // Registered as a reference alone, so fields can point at a particle system; no component name
    // or fields are given for it here.
    RegisterObjectReference<Platform::ParticleSystem>(registry);
    RegisterComponent<Platform::TextMesh>(registry, "Platform.TextMesh", "Platform")
        .Field<&Platform::TextMesh::text>("text");
    RegisterObjectReference<Platform::TextMesh>(registry);
    // A plain struct, not a component: it is a value inside MeshRenderer's materials, so it has to
    // be known before that field is registered.
    registry.Struct<Material>("Rovanta.Material", "Rovanta").Field<&Material::renderQueue>("renderQueue");
    RegisterComponent<MeshRenderer>(registry, "Rovanta.MeshRenderer", "Rovanta")
        .Field<&MeshRenderer::materials>("materials");
}

void RegisterCoinsAndPads(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterComponent<BoostZone>(registry, "Rovanta.BoostZone", "Rovanta")
        .Field<&BoostZone::isExitZone>("isExitZone")
        .Field<&BoostZone::boostValue>("boostValue");
    RegisterComponent<BonusCoin>(registry, "Rovanta.BonusCoin", "Rovanta")
        .Field<&BonusCoin::value>("value")
        .Field<&BonusCoin::playerTag>("playerTag")
        .Field<&BonusCoin::graphics>("graphics")
        .Field<&BonusCoin::collectedParticle>("collectedParticle")
        .Field<&BonusCoin::textWithAnim>("textWithAnim")
        .Field<&BonusCoin::isBonusChest>("isBonusChest")
        .Field<&BonusCoin::cameraTransform>("cameraTransform");
    // Lets a field in content point to a coin on another object, which registering the component
    // does not do by itself.
    RegisterObjectReference<BonusCoin>(registry);
    RegisterComponent<SetActiveRandomObjectFromList>(registry, "Rovanta.SetActiveRandomObjectFromList", "Rovanta")
        .Field<&SetActiveRandomObjectFromList::listOfAvailableObjects>("listOfAvailableObjects");
    RegisterComponent<BonusCoinSpawnerManager>(registry, "Rovanta.BonusCoinSpawnerManager", "Rovanta")
        .Field<&BonusCoinSpawnerManager::coinSpawns>("coinSpawns")
        .Field<&BonusCoinSpawnerManager::coinPackObject>("coinPackObject")
        .Field<&BonusCoinSpawnerManager::CoinPackToSpawned>("CoinPackToSpawned");
    RegisterComponent<BonusCoinPackSpawner>(registry, "Rovanta.BonusCoinPackSpawner", "Rovanta")
        .Field<&BonusCoinPackSpawner::isCommonPack>("isCommonPack");
}

void RegisterSceneryTriggers(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterComponent<ParkingGate>(registry, "Rovanta.ParkingGate", "Rovanta");
    // Comes before ParkingActivator, whose parkingGate field names a gate.
    RegisterObjectReference<ParkingGate>(registry);
    RegisterComponent<ParkingActivator>(registry, "Rovanta.ParkingActivator", "Rovanta")
        .Field<&ParkingActivator::parkingGate>("parkingGate");
    RegisterComponent<ParkingGate_HoldTillVehicleExitTrigger>(registry, "Rovanta.ParkingGate_HoldTillVehicleExitTrigger",
                                                             "Rovanta");
    // Has the same member names as RotateAxis below but is a separate type: axisType takes this
    // one and rotateAxis the other, so a change to one leaves the other alone.
    registry.Enum<moveOnAxisType>("Rovanta.moveOnAxisType", "Rovanta")
        .Member("X_axis", moveOnAxisType::X_axis)
        .Member("Y_axis", moveOnAxisType::Y_axis)
        .Member("Z_axis", moveOnAxisType::Z_axis);
    registry.Enum<RotateAxis>("Rovanta.RotateAxis", "Rovanta")
        .Member("X_axis", RotateAxis::X_axis)
        .Member("Y_axis", RotateAxis::Y_axis)
        .Member("Z_axis", RotateAxis::Z_axis);
    RegisterComponent<QuickTimeEvent>(registry, "Rovanta.QuickTimeEvent", "Rovanta");
    // Comes before QuickTimeActivator, whose qtEvent field names an event.
    RegisterObjectReference<QuickTimeEvent>(registry);
    RegisterComponent<QTE_Animator>(registry, "Rovanta.QTE_Animator", "Rovanta")
        .Field<&QTE_Animator::animator>("animator")
        .Field<&QTE_Animator::boolFromIdle>("boolFromIdle")
        .Field<&QTE_Animator::animatorInIdle>("animatorInIdle");
    RegisterComponent<QTE_Move>(registry, "Rovanta.QTE_Move", "Rovanta")
        .Field<&QTE_Move::axisType>("axisType")
        .Field<&QTE_Move::moveInLocalAxis>("moveInLocalAxis")
        .Field<&QTE_Move::distance>("distance")
        .Field<&QTE_Move::speed>("speed");
    RegisterComponent<QTE_Rotate>(registry, "Rovanta.QTE_Rotate", "Rovanta")
        .Field<&QTE_Rotate::rotateAxis>("rotateAxis")
        .Field<&QTE_Rotate::rotateSpeed>("rotateSpeed");
    RegisterComponent<QuickTimeActivator>(registry, "Rovanta.QuickTimeActivator", "Rovanta")
        .Field<&QuickTimeActivator::qtEvent>("qtEvent");
    RegisterComponent<ReleaseToBreakActivate>(registry, "Rovanta.ReleaseToBreakActivate", "Rovanta")
        .Field<&ReleaseToBreakActivate::releaseToBreak>("releaseToBreak");
    auto intros = registry.Enum<textIntros>("Rovanta.textIntros", "Rovanta");
    // Position is the value: "jumpGaps" at index 3 registers as textIntros 3, so the order must
    // follow the enum. Too many names fail to compile, but too few leave null entries at the end,
    // so a raised TextIntroCount needs a new name here.
    static constexpr const char* introNames[TextIntroCount] = {
        "reachParking", "findWayOut", "climbTower", "jumpGaps", "raceToFinish", "scoreGoal", "scoreGoal_2",
        "scoreGoal_3", "push2Balls", "push3Balls", "pushBallFlag", "pushAllBallsFlag", "scoreGolfHole",
        "pushBallsIntoWater", "pushCarsIntoWater", "pushCarsOff"};
    // The cast relies on the enum running from 0 to TextIntroCount - 1 without gaps.
    for (int i = 0; i < TextIntroCount; ++i) intros.Member(introNames[i], static_cast<textIntros>(i));
    // Follows the enum registration above because txtIntro is stored as one of those names.
    RegisterComponent<TextToShowOnTrigger>(registry, "Rovanta.TextToShowOnTrigger", "Rovanta")
        .Field<&TextToShowOnTrigger::isActiveOnStart>("isActiveOnStart")
        .Field<&TextToShowOnTrigger::timeToHide>("timeToHide")
        .Field<&TextToShowOnTrigger::textObj>("textObj")
        .Field<&TextToShowOnTrigger::textMesh>("textMesh")
        .Field<&TextToShowOnTrigger::txtIntro>("txtIntro");
}

void RegisterProps(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterComponent<Destructible>(registry, "Rovanta.Destructible", "Rovanta");
    RegisterComponent<SetRenderQueue>(registry, "Rovanta.SetRenderQueue", "Rovanta")
        .Field<&SetRenderQueue::m_queues>("m_queues");
    // The registered name has a different prefix from the C++ namespace, so it cannot be worked
    // out from the class; the same holds for PoolWater below. The struct comes first because
    // PoolWater's TextureLayers holds these.
    registry.Struct<TextureLayer>("Delvane.Gaming.Engine.TextureLayer", "Rovanta")
        .Field<&TextureLayer::layerName>("layerName")
        .Field<&TextureLayer::LeftRight>("LeftRight")
        .Field<&TextureLayer::ForwardBack>("ForwardBack")
        .Field<&TextureLayer::vOffset>("vOffset");
    RegisterComponent<PoolWater>(registry, "Delvane.Gaming.Engine.PoolWater", "Rovanta")
        .Field<&PoolWater::xVal>("xVal")
        .Field<&PoolWater::yVal>("yVal")
        .Field<&PoolWater::TextureLayers>("TextureLayers");
}

} // namespace

void RegisterLevelObjects(Mirvalen::Reflection::TypeRegistry& registry)
{
    // Has to stay first: coins, texts and renderers in the later groups have fields of the types
    // registered here.
    RegisterStandIns(registry);
    RegisterCoinsAndPads(registry);
    RegisterSceneryTriggers(registry);
    RegisterProps(registry);
}

} // namespace Rovanta::Internal
