#include "game/playground/upgrades_config.h"

#include <algorithm>

#include "platform/settings/stored_settings.h"

namespace Rovanta {

void UpgradeDefinition::SaveData()
{
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(IndexKey(), upgradeIndex);
    upgradeFullyBought = static_cast<int>(upgradesArray.size()) == upgradeIndex + 1;
    if (upgradeFullyBought) settings->SetInt(FullyBoughtKey(), 1);
}

void UpgradeDefinition::LoadData()
{
    auto settings = Platform::StoredSettings::Current();
    upgradeIndex = settings->GetInt(IndexKey(), -1);
    upgradeFullyBought = settings->GetInt(FullyBoughtKey(), 0) == 1;
    if (upgradeIndex < 0) return;
    for (int i = 0; i < static_cast<int>(upgradesArray.size()); ++i) upgradesArray[static_cast<std::size_t>(i)].isBought = i <= upgradeIndex;
}

void UpgradeDefinition::BuyUpgrade()
{
    // The starter kit and the migration buy "one step" without looking: past the last step the stored index would
    // read as not fully bought again and the placing would walk past the steps.
    if (upgradeIndex + 1 >= static_cast<int>(upgradesArray.size())) return;
    ++upgradeIndex;
    SaveData();
    LoadData();
}

const Upgrade* UpgradeDefinition::NextStep() const
{
    const int next = upgradeIndex + 1;
    if (next < 0 || next >= static_cast<int>(upgradesArray.size())) return nullptr;
    return &upgradesArray[static_cast<std::size_t>(next)];
}

int UpgradeDefinition::BoughtSteps() const
{
    return std::clamp(upgradeIndex + 1, 0, static_cast<int>(upgradesArray.size()));
}

int UpgradePrice(int basePrice, int unlockedLevelIndex)
{
    const float factor = 1.0f + 0.5f * static_cast<float>((unlockedLevelIndex + 1) / 5);
    return static_cast<int>(factor * static_cast<float>(basePrice));
}

} // namespace Rovanta
