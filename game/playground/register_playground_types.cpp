#include "game/playground/register_playground_types.h"

#include "core/content/content_types.h"
#include "game/menus/control_binding.h"
#include "game/playground/placeholders.h"
#include "game/playground/upgrades_button.h"
#include "game/playground/upgrades_config.h"
#include "game/playground/upgrades_manager.h"

namespace Rovanta {

namespace {

using Mirvalen::Content::RegisterComponent;
using Mirvalen::Content::RegisterObjectReference;
using Mirvalen::Content::RequiredAttribute;

void RegisterRecords(Mirvalen::Reflection::TypeRegistry& registry)
{
    registry.Enum<UpgradePriceType>("Rovanta.UpgradePriceType", "Rovanta")
        .Member("cheap", UpgradePriceType::cheap)
        .Member("expensive", UpgradePriceType::expensive);
    registry.Class<Upgrade>("Rovanta.Upgrade", "Rovanta")
        .Field<&Upgrade::upgradeDisplayName>("upgradeDisplayName")
        .Field<&Upgrade::upgradeNameToShowOnButton>("upgradeNameToShowOnButton")
        .Field<&Upgrade::price>("price")
        .Field<&Upgrade::spawnPointIndex>("spawnPointIndex")
        .Field<&Upgrade::upgradeIcon>("upgradeIcon")
        .Field<&Upgrade::upgradeObject>("upgradeObject", RequiredAttribute{})
        .Field<&Upgrade::upgradesCustomPositions>("upgradesCustomPositions")
        .Field<&Upgrade::upgradesCustomSpawnIndex>("upgradesCustomSpawnIndex")
        .Field<&Upgrade::upgradeType>("upgradeType");
    registry.Class<UpgradeDefinition>("Rovanta.UpgradeDefinition", "Rovanta")
        .Field<&UpgradeDefinition::upgradeName>("upgradeName", RequiredAttribute{})
        .Field<&UpgradeDefinition::currencyType>("currencyType")
        .Field<&UpgradeDefinition::upgradesArray>("upgradesArray")
        .Field<&UpgradeDefinition::Area>("Area");
    registry.Class<UpgradesConfig>("Rovanta.UpgradesConfig", "Rovanta")
        .Field<&UpgradesConfig::UpgradesDefinitions>("UpgradesDefinitions");
}

void RegisterOffers(Mirvalen::Reflection::TypeRegistry& registry)
{
    using B = UpgradesButton;
    RegisterComponent<B>(registry, "Rovanta.UpgradesButton", "Rovanta")
        .Field<&B::upgradePrice>("upgradePrice")
        .Field<&B::upgradeName>("upgradeName")
        .Field<&B::upgradeImage>("upgradeImage")
        .Field<&B::upgradeLabel>("upgradeLabel")
        .Field<&B::buyButton>("buyButton")
        .Field<&B::buttonBlocked>("buttonBlocked")
        .Field<&B::soldOut>("soldOut")
        .Field<&B::totallySoldOut>("totallySoldOut")
        .Field<&B::areaImage>("areaImage")
        .Field<&B::backgroundImg>("backgroundImg")
        .Field<&B::gradImg>("gradImg")
        .Field<&B::normalColor>("normalColor")
        .Field<&B::upgradeColor>("upgradeColor")
        .Field<&B::normal2col>("normal2col")
        .Field<&B::normal3col>("normal3col")
        .Field<&B::upgrade2col>("upgrade2col")
        .Field<&B::upgrade3col>("upgrade3col")
        .Field<&B::upgradePriceType>("upgradePriceType")
        .Field<&B::upgradeLabelToColor>("upgradeLabelToColor")
        .Field<&B::soldOutLabelToColor>("soldOutLabelToColor")
        .Attribute(ControlOperation::Of<&B::BuyUpgrade>("BuyUpgrade"));
    RegisterObjectReference<UpgradesButton>(registry);
    using M = UpgradesManager;
    RegisterComponent<M>(registry, "Rovanta.UpgradesManager", "Rovanta")
        .Field<&M::upgradesConfig>("upgradesConfig", RequiredAttribute{})
        .Field<&M::cheapUpgradesOrder>("cheapUpgradesOrder")
        .Field<&M::expensiveUpgradesOrder>("expensiveUpgradesOrder")
        .Field<&M::starterKitUpgradesOrder>("starterKitUpgradesOrder")
        .Field<&M::leftCheapButton>("leftCheapButton")
        .Field<&M::rightExpensiveButton>("rightExpensiveButton")
        .Field<&M::reminderToShow>("reminderToShow")
        .Field<&M::canUseDifferentPositions>("canUseDifferentPositions")
        .Field<&M::debugReshuffleKey>("debugReshuffleKey")
        .Attribute(ControlOperation::Of<&M::GetStarterKit>("GetStarterKit"))
        .Attribute(ControlOperation::Of<&M::RandomizeAttractionAndRestart>("RandomizeAttractionAndRestart"));
    RegisterComponent<PlaceHolder>(registry, "Rovanta.PlaceHolder", "Rovanta")
        .Field<&PlaceHolder::upgradeDefinitionName>("upgradeDefinitionName");
    RegisterObjectReference<PlaceHolder>(registry);
    RegisterComponent<PlaceholdersManager>(registry, "Rovanta.PlaceholdersManager", "Rovanta")
        .Field<&PlaceholdersManager::placeholders>("placeholders");
}

} // namespace

void RegisterPlaygroundTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterRecords(registry);
    RegisterOffers(registry);
}

} // namespace Rovanta
