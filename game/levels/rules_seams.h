// The screens and effects the level rules tell about a level's course — the HUD, the level-end summary, the sounds
// and the haptics — found in the loaded scenes when needed (see level_seams.h), so a missing one is skipped.
//
//   if (auto* hud = Rovanta::FindSeam<Rovanta::IHud>()) hud->ShowReverse();
//   if (auto* feedback = Rovanta::FindSeam<Rovanta::IGameFeedback>()) feedback->PlayOnce(Rovanta::SoundCue::timesUp);
#pragma once

#include <string>
#include <string_view>

#include "game/levels/level_seams.h"

namespace Rovanta {

enum class SoundCue { source, vehiclHit, timesUp, goalCelebration, lvlFailed };
enum class HapticImpact { LightImpact, MediumImpact, HeavyImpact };

class IGameFeedback {
public:
    virtual ~IGameFeedback() = default;
    virtual void PlayOnce(SoundCue cue) = 0;
    virtual void TurnOnSpecificSounds(bool on) = 0;
    virtual void PerformVibration(HapticImpact impact) = 0;
};

class ILevelSummary {
public:
    virtual ~ILevelSummary() = default;
    virtual void RefreshData(float timeLeft, int coinsReward, int coinsMultiplier, std::string_view unit,
                             float timeFraction) = 0;
    // Whether the success panel's reward speedometer swings now (its delayed buttons wait for it).
    virtual bool ShowsSpeedometer() const { return false; }
    // Plays the level in play again (the playground's crash volume asks for it).
    virtual void RestartLvl() {}
};

// How a timed level of the playground or the bonus map ended.
enum class FinishBonusLevelType { timesUpInBonusLvl = 0, getAllCoins = 1, timesUpInPlayground = 2 };

// The summary the playground and the bonus level share: the coins collected and how the level ended.
class IBonusSummary {
public:
    virtual ~IBonusSummary() = default;
    virtual void AddCoins(int x) = 0;
    virtual void RefreshData(FinishBonusLevelType type) = 0;
};

} // namespace Rovanta
