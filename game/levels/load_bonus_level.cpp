#include "game/levels/load_bonus_level.h"

#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_seams.h"
#include "game/levels/light_loader.h"
#include "sdk/twsdk.h"

namespace Rovanta {

using Quorvex::Tidewell::TWSDK;

namespace {

void Drop(Platform::Event<>& event, Platform::EventToken& token)
{
    if (token == Platform::EventToken()) return;
    event.Remove(token);
    token = Platform::EventToken();
}

} // namespace

void LoadBonusLevel::TryToWatchVideoForLoadBonusLevel()
{
    if (blocker && blocker->ActiveInHierarchy()) return;
    if (auto* sounds = FindSeam<ISoundManager>()) sounds->PlayButtonClick();
    // A second tap before the outcome keeps one set of handlers, so one reward loads the bonus level once.
    Unsubscribe();
    Platform::Ref<LoadBonusLevel> self(this);
    auto failed = [self] {
        if (self) self->Unsubscribe();
    };
    cancelToken = TWSDK::VideoCancelEvent().Add(failed);
    failToken = TWSDK::VideoFailEvent().Add(failed);
    successToken = TWSDK::VideoSuccessEvent().Add([self] {
        if (self) self->VideoSucceeded();
    });
    if (auto* videos = FindSeam<IRewardedVideos>()) videos->ShowRewardedVideo(Placement);
}

void LoadBonusLevel::VideoSucceeded()
{
    Unsubscribe();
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

void LoadBonusLevel::Unsubscribe()
{
    Drop(TWSDK::VideoSuccessEvent(), successToken);
    Drop(TWSDK::VideoCancelEvent(), cancelToken);
    Drop(TWSDK::VideoFailEvent(), failToken);
}

} // namespace Rovanta
