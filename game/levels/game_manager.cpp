/*
 * Takes a level run from its start to its one result. Update notices isLevelStarted rising and
 * ticks the clock; running out of time or of lives leads to FinishGameWithSuccess, which scales
 * the reward, logs the story, unlocks the next level on a win, shows the panel and raises
 * LevelEnd. resultDecided blocks further life loss and later results until level loading,
 * SetLevelStarted(false) or AddTimeForVideo clears it. HUD, menu, summary and feedback are looked
 * up at the moment of use, and the rules carry on without the ones that are absent.
 */
#include "game/levels/game_manager.h"

#include <cstdint>
#include <limits>

#include "game/dailyreward/push_notifications_manager.h"
#include "game/economy/banners.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/rules_seams.h"
#include "game/levels/saturating.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<GameManager> GameManager::instance;

namespace {

// The manager can be destroyed during the wait, so it is held as a Ref and tested afterwards; the
// HUD is looked up after the wait too, not carried across it.
Platform::Routine WaitAndShowQarn(Platform::Ref<GameManager> manager)
{
    // Real time, so a paused or slowed game clock does not hold this back.
    co_await Platform::WaitForSecondsRealtime{1.0f};
    if (!manager) co_return;
    if (auto* hud = FindSeam<IHud>()) hud->ShowQarn();
}

} // namespace

std::string_view FailedTypeName(FailedType failedType)
{
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // FailedType is added.
    switch (failedType) {
    case FailedType::timesUp: return "timesUp";
    case FailedType::vehicleCrashed: return "vehicleCrashed";
    case FailedType::vehicleDrownIntoWater: return "vehicleDrownIntoWater";
    case FailedType::vehicleDrownIntoMud: return "vehicleDrownIntoMud";
    case FailedType::vehicleDrownIntoSnow: return "vehicleDrownIntoSnow";
    case FailedType::vehicleStuck: return "vehicleStuck";
    case FailedType::humanKilled: return "humanKilled";
    case FailedType::animalKilled: return "animalKilled";
    case FailedType::ballLose: return "ballLose";
    }
    return "unknown";
}

// FinishGameWithSuccess logs this name while ShowFailure shows the panel, so a panel changed in
// one must be changed in the other.
std::string_view EndPanelName(bool won, FailedType failedType)
{
    if (won) return "END_WITH_SUCCESS";
    switch (failedType) {
    case FailedType::ballLose: return "END_FAIL_LOSE_BALLS";
    case FailedType::vehicleCrashed: return "END_FAIL_CRASHED";
    case FailedType::timesUp: return "END_FAIL_TIMES_UP";
    // Kinds without a panel, such as vehicleStuck, give an empty name, logged as "no panel";
    // ShowFailure shows nothing for them.
    default: return "";
    }
}

// With first 3 and interval 5, n = 2 is level 3 and asks; n = 7 is level 8, (8 - 3) % 5 is 0, and
// asks again; n = 3 is level 4 and does not.
bool GameManager::IsRateUsDue(int n, int first, int interval)
{
    // Widened before the addition, so the largest int cannot overflow, nor can the subtraction
    // below.
    const std::int64_t level = static_cast<std::int64_t>(n) + 1;
    if (level == first) return true;
    // An interval of 0 (or less) asks only at the first show.
    return interval > 0 && level > first && (level - first) % interval == 0;
}

void GameManager::Awake()
{
    isLevelStarted = false;
    canLvlBeStarted = false;
    levelEnd = false;
    instance = this;
    // A missing key reads as 0, so a player who has not been asked yet still can be.
    rateUsPopupShowed = Platform::StoredSettings::Current()->GetInt(RateUsKey, 0) != 0;
}

void GameManager::Start()
{
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName("LOADING_PANEL");
    if (auto notifications = PushNotificationsManager::Instance) {
        notifications->InitializeManager();
        // In review mode the manager gets no pause or focus at all.
        if (notifications->CheckReviewMode()) notifications->GetGameObject().SetActive(false);
    }
    // Goes through SetLives, so listeners that have subscribed by now receive the starting count.
    SetLives(StartingLives);
}

void GameManager::OnDestroy()
{
    if (auto notifications = PushNotificationsManager::Instance; notifications && !notifications->CheckReviewMode()) {
        notifications->Deinitialize();
    }
}

std::string GameManager::StoryStart() const
{
    const auto loader = LevelLoader::instance;
    const LevelDefinition* level = loader ? loader->LevelInPlay() : nullptr;
    std::string start = "Level '";
    start += level ? level->levelID : std::string("(no level)");
    start += "'";
    return start;
}

void GameManager::OnLevelStarted()
{
    // A level's end stops the countdown until the next level starts. Whether the level is timed, and with how
    // long, the HUD decided when the level was announced.
    levelEnd = false;
    std::string line = StoryStart();
    line += " started: ";
    if (lvlsOnTime) {
        line += std::to_string(static_cast<int>(tmpTime));
        line += " s on the clock, ";
    } else {
        line += "no time limit, ";
    }
    line += std::to_string(playerLives);
    line += " lives, reward ";
    line += std::to_string(coinsReward);
    line += " coins";
    Platform::EngineLog::Info(line);
}

void GameManager::Update()
{
    // Compared before the early return below, so untimed levels get their start line too.
    // OnLevelStarted also clears levelEnd, which would otherwise keep the countdown stopped.
    if (isLevelStarted && !startSeen) OnLevelStarted();
    startSeen = isLevelStarted;
    if (!lvlsOnTime || !isLevelStarted || levelEnd) return;
    tmpTime -= Platform::Time::DeltaTime();
    // Exactly 0 still counts as time left. With 0.01 s left and a 0.016 s frame the clock falls to
    // -0.006, is set to 0 for the display, and the level fails.
    if (tmpTime >= 0.0f) {
        UpdateTimeTxt();
        return;
    }
    tmpTime = 0.0f;
    UpdateTimeTxt();
    Platform::EngineLog::Error("Times UP!");
    if (auto* hud = FindSeam<IHud>()) hud->Brake();
    if (auto* bonus = FindSeam<IBonusSummary>()) {
        bonus->RefreshData(BonusLevelWinningCondition::instance ? FinishBonusLevelType::timesUpInBonusLvl
                                                                : FinishBonusLevelType::timesUpInPlayground);
    }
    FinishGameWithSuccess(false, FailedType::timesUp);
}

void GameManager::SetLives(int amount)
{
    playerLives = amount;
    LivesAmountChanged(amount);
}

void GameManager::DecreaseLive(std::string_view cause)
{
    // The lives test keeps the count from going below zero when several hits land together, and
    // hits before the start or after the result cost nothing.
    if (isLevelIncincible || playerLives <= 0 || !isLevelStarted || resultDecided) return;
    --playerLives;
    std::string line = StoryStart();
    line += ": a life lost to ";
    line += cause;
    line += ", ";
    line += std::to_string(playerLives);
    line += " left";
    Platform::EngineLog::Info(line);
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->PerformVibration(HapticImpact::HeavyImpact);
    // Raised before the level is finished, so listeners see the count reach 0 ahead of LevelEnd.
    LivesAmountChanged(playerLives);
    if (playerLives == 0) FinishGameWithSuccess(false, FailedType::vehicleCrashed);
}

void GameManager::FinishGameWithSuccess(bool b, FailedType failedType)
{
    if (resultDecided) {
        Platform::EngineLog::Info(std::string("GameManager: the level has ended already; a later ") +
                                  (b ? "win" : "failure") + " is ignored");
        return;
    }
    // Set before the calls below, so a panel, summary or event handler that calls back in cannot
    // settle the run a second time.
    resultDecided = true;
    levelEnd = true;
    // Taken before UnlockNextLevel runs; RateUsPromptDue counts from this index.
    lvlIndex = LevelLoader::instance ? LevelLoader::instance->actualLevelIndex : 0;
    // A reward of 100 becomes 400 with three lives and 200 with two, and stays 100 with one. The
    // multiplication saturates instead of overflowing.
    if (playerLives == 3) coinsReward = SaturatingMultiply(coinsReward, 4);
    else if (playerLives == 2) coinsReward = SaturatingMultiply(coinsReward, 2);
    if (auto* summary = FindSeam<ILevelSummary>())
        summary->RefreshData(tmpTime, coinsReward, coinsMultiplier, "s", tmpTime / lvlTime);
    std::string story = StoryStart();
    story += b ? " won" : " failed";
    if (!b) {
        story += " (";
        story += FailedTypeName(failedType);
        story += ")";
    }
    // The log line is written before the panel is shown, so the choice is worked out here and
    // again in ShowSuccessOrRating from the same RateUsPromptDue.
    const std::string_view panel = b && RateUsPromptDue() ? "RATE_US_PANEL" : EndPanelName(b, failedType);
    story += ": ";
    story += panel.empty() ? std::string_view("no panel") : panel;
    story += ", ";
    story += std::to_string(playerLives);
    story += " lives left, reward ";
    story += std::to_string(coinsReward);
    story += " coins";
    Platform::EngineLog::Info(story);
    if (b) {
        levelPassed = true;
        if (auto manager = LevelManager::instance) manager->UnlockNextLevel();
        ShowSuccessOrRating();
    } else {
        ShowFailure(failedType);
        levelPassed = false;
    }
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->TurnOnSpecificSounds(false);
    LevelEnd(b);
}

// Depends on lvlIndex, so it is meaningful once FinishGameWithSuccess has set it. Without Banners
// the answer is false.
bool GameManager::RateUsPromptDue() const
{
    const auto ads = Banners::instance;
    return ads && IsRateUsDue(lvlIndex, ads->RATEME_FIRST_SHOW, ads->RATEME_INTERVAL) && ads->RATEME_ENABLED &&
           !rateUsPopupShowed;
}

void GameManager::ShowSuccessOrRating()
{
    auto* menu = FindSeam<IMenuPanels>();
    if (!menu) return;
    if (RateUsPromptDue()) {
        menu->ShowPanelBasedOnName("RATE_US_PANEL");
        return;
    }
    menu->ShowPanelBasedOnName("END_WITH_SUCCESS");
    StartRoutine(WaitAndShowQarn(this));
}

void GameManager::ShowFailure(FailedType failedType)
{
    auto* menu = FindSeam<IMenuPanels>();
    switch (failedType) {
    case FailedType::ballLose:
        if (menu) menu->ShowPanelBasedOnName("END_FAIL_LOSE_BALLS");
        break;
    case FailedType::vehicleCrashed:
        if (!menu) break;
        StartRoutine(WaitAndShowQarn(this));
        menu->ShowPanelBasedOnName("END_FAIL_CRASHED");
        break;
    case FailedType::timesUp:
        // Played even when there is no menu to show the panel.
        if (auto* feedback = FindSeam<IGameFeedback>()) feedback->PlayOnce(SoundCue::timesUp);
        if (menu) menu->ShowPanelBasedOnName("END_FAIL_TIMES_UP");
        break;
    default:
        break;
    }
}

// Reopens a run that has ended: with resultDecided cleared, a finish counts again. Lives and
// reward stay as they were.
void GameManager::AddTimeForVideo(float x)
{
    Platform::EngineLog::Error("time added");
    tmpTime = x;
    isLevelStarted = true;
    levelEnd = false;
    lvlsOnTime = true;
    resultDecided = false;
    startSeen = true; // the run goes on: the countdown keeps the time given here
}

void GameManager::SetCarBraking()
{
    if (auto drive = RearWheelDrive::Instance()) {
        drive->SetIsDriving(false);
        drive->SetCanEvenDriving(false);
    }
}

// Member and stored value change together: the member answers for this session, the stored one is
// read back in Awake.
void GameManager::ChangeRateUs(bool b)
{
    rateUsPopupShowed = b;
    Platform::StoredSettings::Current()->SetInt(RateUsKey, b ? 1 : 0);
}

void GameManager::OnLevelCanBeStarted(bool b)
{
    // Set before the event, so handlers that read the flag see the new value.
    canLvlBeStarted = b;
    LevelCanBeStarted(b);
    if (auto ai = CarAIControl::Instance()) ai->SetCanBeEvenSwitched(b);
}

void GameManager::LoadNextLevel()
{
    if (auto manager = LevelManager::instance) manager->LoadLevel(true);
}

void GameManager::LoadLevelWithName(const std::string& s)
{
    if (auto manager = LevelManager::instance) manager->LoadLevel(s);
}

void GameManager::UpdateTimeTxt()
{
    if (auto* hud = FindSeam<IHud>()) hud->ShowTime(tmpTime);
}

// Sets the unscaled reward again, replacing whatever FinishGameWithSuccess multiplied in the run
// before.
void GameManager::SetLevelRewardAndInvincibility(int reward, bool invincible)
{
    coinsReward = reward;
    isLevelIncincible = invincible;
    resultDecided = false;
}

void GameManager::SetLevelStarted(bool started)
{
    isLevelStarted = started;
    // Cleared when a template or vehicle is loaded or put back: a new run of the level begins.
    if (!started) {
        resultDecided = false;
        // Without this, a level stopped and started again between two frames would show Update no
        // rise, and OnLevelStarted would be skipped.
        startSeen = false;
    }
}

} // namespace Rovanta
