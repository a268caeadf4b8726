// BonusPlaygroundSummary: the summary shared by the playground and the bonus level — how the timed level ended (the
// bonus level's time up, every bonus coin collected, or the playground's time up), the coins collected, doubled when
// every coin was collected and counted up frame by frame, and the payout with the way back to the normal levels. A
// scene component of the game scene, on the times-up panel; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::BonusPlaygroundSummary> summary;
//   summary->AddCoins(5);                                            // a bonus coin of value 5 was taken
//   summary->RefreshData(Rovanta::FinishBonusLevelType::getAllCoins); // 3 s later doubled, then counted up
//   summary->ReceiveCoinsAndLoadNormalLevels();                      // bound to the go-on control
//
// The count restarts at 0 whenever the level loader announces "playgroundLevel" or "Bonus_Level_1". Whatever calls
// pay (GivePlayerCoins, ReceiveCoinsAndLoadNormalLevels), the coins of one summary are paid once. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/rules_seams.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

class BonusPlaygroundSummary final : public Platform::Component, public IBonusSummary {
public:
    static Platform::Ref<BonusPlaygroundSummary> instance;
    static constexpr float ResultSeconds = 3.0f;      // s of real time before the doubling
    static constexpr float CountUpDelay = 0.2f;       // s of real time
    static constexpr float GoOnSeconds = 1.0f;        // s of real time after the doubling's moment
    static constexpr float LoadDelay = 1.0f;          // s of real time after the payout

    using Object = Platform::Ref<Platform::GameObject>;
    using Text = Platform::Ref<Platform::UI::Text>;

    Object timesUpInBonus, timesUpInPlayground, collectedAllInBonus, doubled, goToNormalLevelsOnCollectedAllPanel;
    Text howManyOfAllCoinsPlayerGot, howmany2;
    int coinsAmount = 0;
    Platform::Ref<BonusLevelWinningCondition> winningCond;
    bool canAddCoinsAgain = false;

    void AddCoins(int x) override { coinsAmount += x; }
    void RefreshData(FinishBonusLevelType type) override;
    void ReceiveCoinsAndLoadNormalLevels();
    void GivePlayerCoins();
    // The values the count-up shows after the doubling of `amount`, one a frame.
    static std::vector<int> CountUpValues(int amount);
    // Whether this summary's coins were paid.
    bool Paid() const { return run->paid; }

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowCounters(const std::string& text) const;
    static Platform::Routine CoinSequence(Platform::Ref<BonusPlaygroundSummary> self);
    static Platform::Routine CountUp(Platform::Ref<BonusPlaygroundSummary> self);
    static Platform::Routine LoadNormalLevels(Platform::Ref<BonusPlaygroundSummary> self);

    struct Running {
        Platform::ScopedSubscription levelLoaded;
        Platform::RoutineHandle sequence, countUp, load;
        bool paid;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
