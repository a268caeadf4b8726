/*
 * Ties string names to C++ members, so that the playground's data and controls reach the code
 * through the type registry. The one public function hands the same registry to three helpers:
 * plain records first, then the offer cards with their manager and the placeholders, then the
 * buttons and end screens. Each chain gives a type its registered name and its field names, and
 * some components also list the methods a control may call. No state is kept here. A name string
 * is written apart from the member it points to, so renaming one leaves the other as it was.
 */
#include "game/playground/register_playground_types.h"

#include "core/content/content_types.h"
#include "game/menus/control_binding.h"
#include "game/playground/bonus_playground_summary.h"
#include "game/playground/placeholders.h"
#include "game/playground/playground_controls.h"
#include "game/playground/upgrades_button.h"
#include "game/playground/upgrades_config.h"
#include "game/playground/upgrades_manager.h"

namespace Rovanta {

namespace {

using Mirvalen::Content::RegisterComponent;
using Mirvalen::Content::RegisterObjectReference;
using Mirvalen::Content::RequiredAttribute;

// The order follows the nesting: the price type comes before Upgrade, which has a field of it,
// then UpgradeDefinition, which holds a vector of steps, then UpgradesConfig, which holds the
// lines.
void RegisterRecords(Mirvalen::Reflection::TypeRegistry& registry)
{
    // An enumerator is known by name only through its Member line, so a new price type needs one
    // here as well as in the enum.
    registry.Enum<UpgradePriceType>("Rovanta.UpgradePriceType", "Rovanta")
        .Member("cheap", UpgradePriceType::cheap)
        .Member("expensive", UpgradePriceType::expensive);
    // isBought is not registered because it is worked out, not authored: LoadData derives it from
    // the stored index, so index 1 marks steps 0 and 1 as bought.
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
    // upgradeIndex and upgradeFullyBought stay out because they are the player's progress, kept in
    // the stored settings. The keys are built from upgradeName, so renaming a line in content
    // makes it start again at -1, and two lines with the same name would share their progress.
    registry.Class<UpgradeDefinition>("Rovanta.UpgradeDefinition", "Rovanta")
        .Field<&UpgradeDefinition::upgradeName>("upgradeName", RequiredAttribute{})
        .Field<&UpgradeDefinition::currencyType>("currencyType")
        .Field<&UpgradeDefinition::upgradesArray>("upgradesArray")
        .Field<&UpgradeDefinition::Area>("Area");
    // The position of a line in this vector is the number the manager's lists refer to. The order
    // of the offers comes from the manager's own name lists instead.
    registry.Class<UpgradesConfig>("Rovanta.UpgradesConfig", "Rovanta")
        .Field<&UpgradesConfig::UpgradesDefinitions>("UpgradesDefinitions");
}

void RegisterOffers(Mirvalen::Reflection::TypeRegistry& registry)
{
    using B = UpgradesButton;
    // price and priceType have no entry since SetUpgrade fills them for each offer. The registered
    // upgradePriceType is a label, not the enum value of the similar name.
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
    // The manager registered next holds references to cards in leftCheapButton and
    // rightExpensiveButton.
    RegisterObjectReference<UpgradesButton>(registry);
    using M = UpgradesManager;
    // The three order fields hold line names that Ordered compares exactly with upgradeName. A
    // name that matches no line is dropped without a message, so a misspelt entry simply never
    // gets offered.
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

// A control binding picks its method by the string given to ControlOperation here, so changing
// such a string also means changing the bindings that use it.
void RegisterControls(Mirvalen::Reflection::TypeRegistry& registry)
{
    RegisterComponent<LoadPlaygroundLevelButton>(registry, "Rovanta.LoadPlaygroundLevelButton", "Rovanta")
        .Field<&LoadPlaygroundLevelButton::canShowInterstitial>("canShowInterstitial")
        .Attribute(ControlOperation::Of<&LoadPlaygroundLevelButton::LoadPlayground>("LoadPlayground"));
    using R = UpgradesRandomizationButton;
    // The control is bound to the attempt to watch a video. The reshuffle itself is a separate
    // operation, registered on UpgradesManager.
    RegisterComponent<R>(registry, "Rovanta.UpgradesRandomizationButton", "Rovanta")
        .Field<&R::video_Placement>("video_Placement")
        .Field<&R::blocker>("blocker")
        .Field<&R::checkVideo>("checkVideo")
        .Field<&R::rectTransform>("rectTransform")
        .Attribute(ControlOperation::Of<&R::TryToWatchVideoForRandomization>("TryToWatchVideoForRandomization"));
    using E = PlaygroundEndScreenFunctionalities;
    RegisterComponent<E>(registry, "Rovanta.PlaygroundEndScreenFunctionalities", "Rovanta")
        .Field<&E::timeToAdd>("timeToAdd")
        .Field<&E::txtOnVideoButton>("txtOnVideoButton")
        .Field<&E::playgroundBlocker>("playgroundBlocker")
        .Attribute(ControlOperation::Of<&E::AddTimeForVideo>("AddTimeForVideo"))
        .Attribute(ControlOperation::Of<&E::LoadNormalLevels>("LoadNormalLevels"));
    using S = BonusPlaygroundSummary;
    RegisterComponent<S>(registry, "Rovanta.BonusPlaygroundSummary", "Rovanta")
        .Field<&S::timesUpInBonus>("timesUpInBonus")
        .Field<&S::timesUpInPlayground>("timesUpInPlayground")
        .Field<&S::collectedAllInBonus>("collectedAllInBonus")
        .Field<&S::doubled>("doubled")
        .Field<&S::goToNormalLevelsOnCollectedAllPanel>("goToNormalLevelsOnCollectedAllPanel")
        .Field<&S::howManyOfAllCoinsPlayerGot>("howManyOfAllCoinsPlayerGot")
        .Field<&S::howmany2>("howmany2")
        .Attribute(ControlOperation::Of<&S::ReceiveCoinsAndLoadNormalLevels>("ReceiveCoinsAndLoadNormalLevels"))
        .Attribute(ControlOperation::Of<&S::GivePlayerCoins>("GivePlayerCoins"));
}

} // namespace

void RegisterPlaygroundTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    // Records go first, as the manager registered in the next call has a field for the
    // UpgradesConfig described here.
    RegisterRecords(registry);
    RegisterOffers(registry);
    RegisterControls(registry);
}

} // namespace Rovanta
