// GameManager: the rules of a running level — the optional countdown, three lives, the reward, the one end of a
// level with success or a failure kind, the unlocking of the next level, the rate-us decision and the end panel.
// The rate-us schedule (first show, interval, allowed) is the ads glue's (Banners); without it no rating is asked.
// A scene component of the game scene; the last one created is `instance`. Its start initialises the daily reward's
// notifications (switched off altogether in review mode), and its end deinitialises them.
//
//   auto rules = Rovanta::GameManager::instance;
//   rules->isLevelStarted = true;                           // the drive control starts the level
//   rules->FinishGameWithSuccess(true, Rovanta::FailedType::animalKilled);   // won: reward x4 with three lives
//
// The countdown runs while the level has started (the drive control's first press sets `isLevelStarted`) and
// `lvlsOnTime` is set: the HUD sets it, with `tmpTime` from the level's `timeToEnd`, for the timed levels (the
// playground and the bonus level) and clears it for normal levels, which have no time limit. A headless run reads its story from the engine log: one info line when a level starts, one for
// each life lost (naming what took it), and one for the result with its reason, the panel asked for and the reward.
//
// A level run's result is decided once: the first FinishGameWithSuccess settles it, later calls (a crash trigger
// after the win, a ball rule after the lives ran out) only log, and no life is lost after it. A new run begins when
// a template is instantiated, when the vehicle is spawned or put back, and with AddTimeForVideo.
//
// Events are raised on the main thread: LivesAmountChanged(lives) after the count changed, LevelEnd(won) last in
// FinishGameWithSuccess, LevelCanBeStarted(b) from OnLevelCanBeStarted. Handlers may call back into the rules.
#pragma once

#include <string>
#include <string_view>

#include "game/levels/level_seams.h"
#include "platform/engine/component.h"
#include "platform/event.h"

namespace Rovanta {

enum class FailedType {
    timesUp = 0,
    vehicleCrashed = 1,
    vehicleDrownIntoWater = 2,
    vehicleDrownIntoMud = 3,
    vehicleDrownIntoSnow = 4,
    vehicleStuck = 5,
    humanKilled = 6,
    animalKilled = 7,
    ballLose = 8,
};

// The end panels, by the result.
std::string_view EndPanelName(bool won, FailedType failedType);
std::string_view FailedTypeName(FailedType failedType);

class GameManager final : public Platform::Component, public ILevelRules {
public:
    static constexpr const char* RateUsKey = "RATE_US_SHOWED";
    static constexpr int StartingLives = 3;
    static Platform::Ref<GameManager> instance;

    bool levelPassed = false;
    bool levelEnd = false;
    bool lvlsOnTime = false;
    bool canLvlBeStarted = false;
    float tmpTime = 0.0f; // s left
    float lvlTime = 0.0f; // s, scene-set reference time
    int playerLives = StartingLives;
    bool isLevelStarted = false;
    int lvlIndex = 0;
    bool rateUsPopupShowed = false;
    int coinsReward = 0;
    int coinsMultiplier = 0;
    bool isLevelIncincible = false;

    Platform::Event<bool> LevelCanBeStarted;
    Platform::Event<bool> LevelEnd;
    Platform::Event<int> LivesAmountChanged;

    // Whether level number n + 1 (n the index of the won level) asks for a rating, with first show F and interval I.
    static bool IsRateUsDue(int n, int first, int interval);

    void SetLives(int amount) override;
    // `cause` names what took the life, for the log.
    void DecreaseLive(std::string_view cause = "a hit");
    void FinishGameWithSuccess(bool b, FailedType failedType);
    void AddTimeForVideo(float x);
    void SetCarBraking();
    void ChangeRateUs(bool b);
    void OnLevelCanBeStarted(bool b);
    void LoadNextLevel();
    void LoadLevelWithName(const std::string& s);
    void SetLevelEnd(bool b) { levelEnd = b; }
    void SetReward(int val) { coinsReward = val; }
    void UpdateTimeTxt();
    // Whether this run's result is settled (see the header comment).
    bool IsResultDecided() const { return resultDecided; }

    // ILevelRules, called by level loading.
    void SetLevelRewardAndInvincibility(int reward, bool invincible) override;
    void SetLevelStarted(bool started) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowPanel(const char* name);
    void ShowSuccessOrRating();
    bool RateUsPromptDue() const;
    void ShowFailure(FailedType failedType);
    void OnLevelStarted();
    // "Level 'id'" of the level in play: how each line of a run's story begins.
    std::string StoryStart() const;

    bool resultDecided = false;
    // isLevelStarted as the last frame saw it: its rise starts the countdown.
    bool startSeen = false;
};

} // namespace Rovanta
