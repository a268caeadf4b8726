// BonusLevelWinningCondition: the goal of the bonus level — collect every coin of the layout in play before the
// clock runs out. The layout's coins are handed over once chosen (SetAmountOfCoinsBasedOnList); each coin taken adds
// its value; the last one brakes the car and ends the level the way the countdown does (FinishGameWithSuccess with
// timesUp: the bonus summary tells the two endings apart). A component of the bonus level's template; the last one
// created is `instance`.
//
//   // given: std::vector<Platform::Ref<Rovanta::BonusCoin>> coins;
//   auto condition = Rovanta::BonusLevelWinningCondition::instance;
//   condition->SetAmountOfCoinsBasedOnList(coins);           // the counter shows "0/" and the coins' total value
//   condition->IncreaseCollectedCounter(5);                  // a coin of value 5 was taken
//
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

namespace Rovanta {

class BonusCoin;

class BonusLevelWinningCondition final : public Platform::Component {
public:
    static Platform::Ref<BonusLevelWinningCondition> instance;

    int coinsCollected = 0;
    int coinsAmountToCollect = 0;
    int howManyCoinsPlayerCanGet = 0;
    int coinsAmountThatPlayerCollect = 0;
    bool isAllCollected = false;
    std::vector<Platform::Ref<BonusCoin>> coinsList;

    void SetAmountOfCoinsBasedOnList(std::vector<Platform::Ref<BonusCoin>> coinList);
    void SetCameraTransformInCoins(Platform::Transform& trans);
    // Ignored once every coin is in.
    void IncreaseCollectedCounter(int value);

protected:
    void Awake() override;

private:
    void ShowCounter() const;
};

} // namespace Rovanta
