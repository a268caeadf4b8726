/*
 * Turns taps on the playground's buttons into stored counters, level loads and rewarded-video
 * requests. The components share nothing directly: they reach the loader, the managers and the
 * menu panels through static instances or seams, and test them for null on use. Entering records
 * the visit before it asks the loader for the level. Both video buttons act on the outcome in a
 * callback, and the reshuffle button also follows the loader's level announcements to show or hide
 * itself.
 */
#include "game/playground/playground_controls.h"

#include <string>

#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/rules_seams.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"
#include "game/playground/upgrades_manager.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

namespace {

void Click()
{
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
}

void ShowLoadingPanel()
{
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(MenuManager::LoadingPanelName);
}

} // namespace

void LoadPlaygroundLevelButton::LoadPlayground()
{
    auto settings = Platform::StoredSettings::Current();
    playgroundEnterCounter = settings->GetInt(EnterCounterKey, 0) + 1;
    settings->SetInt(EnterCounterKey, playgroundEnterCounter);
    Click();
    clicked = true;
    auto upgrades = UpgradesManager::instance;
    if (upgrades) {
        if (auto reminder = upgrades->reminderToShow) reminder->SetActive(false);
    }
    settings->SetInt(EnteredKey, 1);
    if (upgrades) upgrades->canSkip = true;
    if (auto summary = SummaryScreen::instance) summary->TurnOnPlaygroundTutorialObjects(false);
    auto loader = LevelLoader::instance;
    // The visit is already counted and stored here; without a loader or its config only the log
    // line, the loading panel and the load are left out.
    if (!loader || !loader->levelsConfig) return;
    std::string line = "Playground: entered (";
    line += std::to_string(playgroundEnterCounter);
    line += " times so far)";
    Platform::EngineLog::Info(line);
    ShowLoadingPanel();
    loader->LoadLevel(loader->levelsConfig->playgroundLevel);
}

void UpgradesRandomizationButton::Start()
{
    if (auto check = checkVideo) check->Check();
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(loader->OnLevelLoaded, [this](const std::string&) { ApplyLevel(); });
    }
    // A level that was loaded before this subscription gets no further announcement, so the
    // current one is applied by hand.
    ApplyLevel();
}

void UpgradesRandomizationButton::ApplyLevel()
{
    // A slide still running from an earlier announcement could go on moving the rect after it is
    // parked at HiddenX, or compete with a new slide.
    StopRoutine(run->showSteplet);
    auto loader = LevelLoader::instance;
    const bool playground = loader && loader->actualLevel == SceneryName(Scenery::playground);
    if (playground) {
        GetGameObject().SetActive(true);
        if (auto rect = rectTransform) run->showSteplet = StartRoutine(HUD::ShowButtonRoutine(rect));
        return;
    }
    if (auto rect = rectTransform) rect->anchoredPosition.x = HiddenX;
    GetGameObject().SetActive(false);
}

void UpgradesRandomizationButton::TryToWatchVideoForRandomization()
{
    // Refused before the click sound: at 1.0 s left or less the tap does nothing, while a scene
    // without GameManager skips the limit.
    if (auto rules = GameManager::instance; rules && rules->tmpTime <= MinimumTimeLeft) return;
    Click();
    if (blocker && blocker->ActiveSelf()) return;
    run->video.Request(PlacementName(video_Placement), [](bool rewarded) {
        if (!rewarded) return;
        if (auto upgrades = UpgradesManager::instance) upgrades->RandomizeAttractionAndRestart();
    });
}

void PlaygroundEndScreenFunctionalities::Start() { ShowTimeToAdd(); }

void PlaygroundEndScreenFunctionalities::SetTimeToAdd(float t)
{
    timeToAdd = t;
    ShowTimeToAdd();
}

void PlaygroundEndScreenFunctionalities::ShowTimeToAdd() const
{
    auto text = txtOnVideoButton;
    if (!text) return;
    // The cast drops the fraction: 45.9 shows +45sec, though AddTimeForVideo still passes on the
    // full 45.9.
    const int seconds = static_cast<int>(timeToAdd);
    // Built character by character: the release build reads the usual concatenation as an overlapping copy.
    std::string shown(1, '+');
    for (char c : std::to_string(seconds)) shown.push_back(c);
    shown.append("sec");
    text->text = std::move(shown);
}

void PlaygroundEndScreenFunctionalities::AddTimeForVideo()
{
    Click();
    if (!(playgroundBlocker && playgroundBlocker->ActiveSelf())) {
        // The video can outlast this component; the handler tests the reference before reading
        // timeToAdd.
        Platform::Ref<PlaygroundEndScreenFunctionalities> self(this);
        run->video.Request(PlacementName(RewardedVideo_Placement::VIDEO_FOR_MORE_TIME), [self](bool rewarded) {
            if (!rewarded || !self) return;
            if (auto rules = GameManager::instance) rules->AddTimeForVideo(self->timeToAdd);
            if (auto* menu = FindSeam<IMenuPanels>()) menu->HideActivePanel();
        });
    }
    if (auto* feedback = FindSeam<IGameFeedback>()) feedback->TurnOnSpecificSounds(true);
}

void PlaygroundEndScreenFunctionalities::LoadNormalLevels()
{
    Click();
    ShowLoadingPanel();
    if (auto manager = LevelManager::instance) manager->LoadNormalLevel();
}

} // namespace Rovanta
