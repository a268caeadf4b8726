/*
 * Starts the bonus level, either directly or as the reward for a watched video, or moves on to the
 * next normal level. The video path subscribes to the three outcome events and then asks for the
 * video; success joins the direct path through ForceLoadBonusLvl, while cancel and fail only drop
 * the subscriptions.
 */
#include "game/levels/load_bonus_level.h"

#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_seams.h"
#include "game/levels/light_loader.h"
#include "sdk/twsdk.h"

namespace Rovanta {

using Quorvex::Tidewell::TWSDK;

void LoadBonusLevel::TryToWatchVideoForLoadBonusLevel()
{
    if (blocker && blocker->ActiveInHierarchy()) return;
    if (auto* sounds = FindSeam<ISoundManager>()) sounds->PlayButtonClick();
    // A second tap before the outcome keeps one set of handlers, so one reward loads the bonus level once.
    Platform::Ref<LoadBonusLevel> self(this);
    // The handlers capture a Ref rather than a bare pointer, so an outcome that finds the
    // component gone does nothing.
    auto failed = [self] {
        if (self) self->run->outcome.clear();
    };
    run->outcome.clear();
    run->outcome.emplace_back(TWSDK::VideoCancelEvent(), failed);
    run->outcome.emplace_back(TWSDK::VideoFailEvent(), failed);
    run->outcome.emplace_back(TWSDK::VideoSuccessEvent(), [self] {
        if (self) self->VideoSucceeded();
    });
    // Requested after subscribing, so an outcome raised during this very call is still heard.
    if (auto* videos = FindSeam<IRewardedVideos>()) videos->ShowRewardedVideo(Placement);
}

void LoadBonusLevel::VideoSucceeded()
{
    // Dropped before the load, so a repeated success event can't load the bonus level again.
    run->outcome.clear();
    ForceLoadBonusLvl();
}

void LoadBonusLevel::ForceLoadBonusLvl()
{
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(LightLoader::LoadingPanel);
    auto loader = LevelLoader::instance;
    if (loader && loader->levelsConfig) loader->LoadLevel(loader->levelsConfig->bonusLevel);
}

void LoadBonusLevel::GoToNextLevel()
{
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(LightLoader::LoadingPanel);
    if (auto manager = LevelManager::instance) manager->LoadNormalLevel();
}

} // namespace Rovanta
