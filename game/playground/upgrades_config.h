// The playground's attraction lines as content declares them (UpgradesConfig) and the player's progress along one
// line: a line (UpgradeDefinition) is a sequence of steps (Upgrade) bought one after another, each a template placed in
// the playground. Progress lives in the stored settings under the line's name ("<name>_index", "<name>_fullyBought").
//
//   // given: Rovanta::UpgradeDefinition line;
//   line.LoadData();                                    // index and flags from the stored settings
//   line.BuyUpgrade();                                  // one step further, stored; nothing once fully bought
//   int shown = Rovanta::UpgradePrice(100, 4);          // 150: the price factor grows every five levels
//
// The asset is shared and never changed: the upgrades manager copies its lines and keeps their progress itself.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/levels/level_types.h"
#include "platform/engine/instantiate.h"

namespace Rovanta {

enum class UpgradePriceType { cheap = 0, expensive = 1 };

struct Upgrade {
    std::string upgradeDisplayName;
    std::string upgradeNameToShowOnButton;
    int price = 0; // the base price, before the level factor
    int spawnPointIndex = 0;
    Sprite upgradeIcon;
    std::shared_ptr<Platform::Template> upgradeObject;
    std::vector<std::shared_ptr<Platform::Template>> upgradesCustomPositions;
    std::vector<int> upgradesCustomSpawnIndex; // carried by the asset, read by nothing
    UpgradePriceType upgradeType = UpgradePriceType::cheap;
    bool isBought = false;
    friend bool operator==(const Upgrade&, const Upgrade&) = default;
};

struct UpgradeDefinition {
    // The line that raises the playground's area when bought.
    static constexpr const char* AreaBlockerName = "Area2_Blocker";

    std::string upgradeName;
    int upgradeIndex = -1; // the last bought step; -1 when none
    Currencies currencyType = Currencies::coins; // not consulted
    std::vector<Upgrade> upgradesArray;
    bool upgradeFullyBought = false;
    int Area = 1;

    std::string IndexKey() const { return upgradeName + "_index"; }
    std::string FullyBoughtKey() const { return upgradeName + "_fullyBought"; }

    void SaveData();
    void LoadData();
    // One step further; a fully bought line stays as it is (its index never passes the last step).
    void BuyUpgrade();
    int GetIndex() const { return upgradeIndex; }
    bool GetInformationIsItFullyBought() const { return upgradeFullyBought; }
    // The step the next purchase buys; null once fully bought.
    const Upgrade* NextStep() const;
    // The step that decides the line's kind; null for a line without steps.
    const Upgrade* FirstStep() const { return upgradesArray.empty() ? nullptr : &upgradesArray.front(); }
    UpgradePriceType PriceType() const { return FirstStep() ? FirstStep()->upgradeType : UpgradePriceType::cheap; }
    // How many steps are bought (index + 1, within the steps).
    int BoughtSteps() const;
    friend bool operator==(const UpgradeDefinition&, const UpgradeDefinition&) = default;
};

struct UpgradesConfig {
    std::vector<UpgradeDefinition> UpgradesDefinitions;
};

// The price shown for a step of base price `basePrice` once level index `unlockedLevelIndex` is unlocked:
// truncate((1 + 0.5 x ((unlockedLevelIndex + 1) div 5)) x basePrice), in single precision.
int UpgradePrice(int basePrice, int unlockedLevelIndex);

} // namespace Rovanta
