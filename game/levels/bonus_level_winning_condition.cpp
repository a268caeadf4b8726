/*
 * Two tallies run side by side: the number of coins taken decides when the level ends, and their
 * summed value is what the counter and the bonus summary show. Handing over a layout sets the
 * target number, and each coin then reports its value until the target is reached. For coins worth
 * 1, 1 and 5 the value can reach 7, but the third coin is what ends the level.
 */
#include "game/levels/bonus_level_winning_condition.h"

#include <string>

#include "game/economy/coins_counter_on_bonus_lvl.h"
#include "game/levels/bonus_coin.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_seams.h"
#include "game/levels/rules_seams.h"
#include "platform/log/engine_log.h"

namespace Rovanta {

Platform::Ref<BonusLevelWinningCondition> BonusLevelWinningCondition::instance;

void BonusLevelWinningCondition::Awake()
{
    instance = this;
    coinsCollected = 0;
    howManyCoinsPlayerCanGet = 0;
    coinsAmountThatPlayerCollect = 0;
}

// Has to run before the first coin is counted: coinsAmountToCollect starts at 0, which a single
// coin would already reach.
void BonusLevelWinningCondition::SetAmountOfCoinsBasedOnList(std::vector<Platform::Ref<BonusCoin>> coinList)
{
    for (const auto& coin : coinList) {
        if (coin) howManyCoinsPlayerCanGet += coin->value;
    }
    // The values are summed above because the move leaves coinList unusable.
    coinsList = std::move(coinList);
    isAllCollected = false;
    coinsCollected = 0;
    coinsAmountToCollect = static_cast<int>(coinsList.size());
    if (auto counter = CoinsCounterOnBonusLvl::instance) counter->SetCoinsCounter("0", std::to_string(howManyCoinsPlayerCanGet));
}

void BonusLevelWinningCondition::SetCameraTransformInCoins(Platform::Transform& trans)
{
    for (auto& coin : coinsList) {
        if (coin) coin->cameraTransform = &trans;
    }
}

void BonusLevelWinningCondition::IncreaseCollectedCounter(int value)
{
    if (isAllCollected) return;
    coinsAmountThatPlayerCollect += value;
    if (auto* bonus = FindSeam<IBonusSummary>()) bonus->AddCoins(value);
    if (auto counter = CoinsCounterOnBonusLvl::instance) {
        counter->SetCoinsCounter(std::to_string(coinsAmountThatPlayerCollect), std::to_string(howManyCoinsPlayerCanGet));
    }
    ++coinsCollected;
    if (coinsCollected < coinsAmountToCollect) return;
    // Set before the calls that end the level, so a coin reported from then on changes neither
    // tally nor ends the level twice.
    isAllCollected = true;
    std::string line = "Bonus level: every coin collected (";
    line += std::to_string(coinsCollected);
    line += " coins worth ";
    line += std::to_string(coinsAmountThatPlayerCollect);
    line += ")";
    Platform::EngineLog::Info(line);
    if (auto* hud = FindSeam<IHud>()) hud->Brake();
    if (auto* bonus = FindSeam<IBonusSummary>()) bonus->RefreshData(FinishBonusLevelType::getAllCoins);
    if (auto rules = GameManager::instance) rules->FinishGameWithSuccess(false, FailedType::timesUp);
}

} // namespace Rovanta
