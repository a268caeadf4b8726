/*
 * Pays the coins of a level end, at once or after a rewarded video, and chooses the panel that
 * follows. A tap fixes the amount in the component's fields, and the video's callback pays from
 * those same fields. The level reward goes through the summary's claim, which the payout controls
 * share; the extra coins are guarded by the summary's refresh count, noted per control. Scene
 * singletons are looked up at each use and may be missing.
 */
#include "game/screens/add_coins_for_video.h"

#include <limits>

#include "game/economy/banners.h"
#include "game/economy/store_fast.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_manager.h"
#include "game/levels/saturating.h"
#include "game/screens/play_sound_and_stop.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"

namespace Rovanta {
namespace {

// Takes a pointer to a member, so the source is read after the sound manager is known to exist;
// without one nothing plays.
void Play(Platform::Ref<Platform::AudioSource> SoundManager::*source)
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce((*sounds).*source);
}

// Has no guard of its own against paying twice, so callers claim or mark the payout first.
void Pay(int coins)
{
    Play(&SoundManager::coins);
    if (auto wallet = StoreFast::instance) wallet->IncreaseCoins(coins);
}

} // namespace

int AddCoinsForVideo::ExtraCoins(int levelIndex)
{
    // Integer division gives steps of five levels: index 8 gives 9 / 5 = 1 and 375 coins, index 9
    // gives 10 / 5 = 2 and 500.
    const int block = SaturatingAdd(levelIndex, 1) / 5;
    const float coins = 250.0f * (1.0f + 0.5f * static_cast<float>(block));
    // Converting a float of 2^31 or more to int is undefined, so the cap comes before the cast.
    if (!(coins < 2147483648.0f)) return std::numeric_limits<int>::max();
    return coins > 0.0f ? static_cast<int>(coins) : 0;
}

bool AddCoinsForVideo::BlockedForVideo() const { return !blocker || blocker->ActiveInHierarchy(); }

void AddCoinsForVideo::TryToWatchVideoForCoins()
{
    Play(&SoundManager::buttonClick);
    if (auto sound = PlaySoundAndStop::instance) sound->StopSpeedometerSound();
    const auto rules = GameManager::instance;
    if (!rules) return;
    // One payout per level end, and one video at a time: a second tap, or a tap on another collect control, pays
    // nothing more.
    const auto summary = SummaryScreen::instance;
    if (run->video.InFlight() || (summary && summary->LevelRewardClaimed())) return;
    // coinsToReceive stays unmultiplied, so a failed video can fall back to it.
    coinsToReceive = finalCoinsToReceive = rules->coinsReward;
    if (usingMultiplier) {
        coinsMultiplier = rules->coinsMultiplier;
        finalCoinsToReceive = SaturatingMultiply(coinsToReceive, coinsMultiplier);
    }
    if (!addForVideo) {
        if (auto ads = Banners::instance) ads->ShowInterstitial(Interstitial_Placement::LEVEL_NEXT);
        GetCoinsAndShowNextPanel();
        return;
    }
    if (BlockedForVideo()) return;
    // The callback tests this reference because the control may be gone when the video ends.
    Platform::Ref<AddCoinsForVideo> self(this);
    run->video.Request(CoinsPlacement, [self](bool rewarded) {
        if (self) self->VideoForCoinsEnded(rewarded);
    });
}

void AddCoinsForVideo::VideoForCoinsEnded(bool rewarded)
{
    if (rewarded) {
        GetCoinsAndShowNextPanel();
        return;
    }
    // Without the video the player keeps the reward the level earned, only not multiplied.
    finalCoinsToReceive = coinsToReceive;
    const auto summary = SummaryScreen::instance;
    if (!summary || summary->ClaimLevelReward()) Pay(finalCoinsToReceive);
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(SummaryScreen::OfferPanel);
}

void AddCoinsForVideo::GetCoinsAndShowNextPanel()
{
    const auto summary = SummaryScreen::instance;
    // The claim comes before the payment, so a call that loses it neither pays nor changes the
    // panel.
    if (summary && !summary->ClaimLevelReward()) return;
    Pay(finalCoinsToReceive);
    const auto manager = LevelManager::instance;
    const int next = manager ? manager->unlockedLevelIndex : 0;
    const auto loader = LevelLoader::instance;
    const LevelDefinition* coming = loader ? loader->Level(next) : nullptr;
    // Every tenth level announces the category of the next ten; past the level list there is nothing to announce.
    if (next % 10 != 0 || !coming) {
        if (summary) summary->LoadNextLevel();
        return;
    }
    if (auto* menu = FindSeam<IMenuPanels>()) menu->ShowPanelBasedOnName(coming->type == vehicleType::car ? "NOW_SMALL" : "NOW_TRUCKS");
}

void AddCoinsForVideo::TryToWatchVideoForCoinsAdditional()
{
    Play(&SoundManager::buttonClick);
    if (BlockedForVideo() || run->video.InFlight()) return;
    const auto summary = SummaryScreen::instance;
    if (summary && run->extraPaidFor == summary->Refreshes()) return;
    Platform::Ref<AddCoinsForVideo> self(this);
    run->video.Request(AdditionalCoinsPlacement, [self](bool rewarded) {
        if (!self || !rewarded) return;
        // Marked once the video is rewarded, not when it is asked for, so a cancelled one can be
        // tried again.
        if (auto shown = SummaryScreen::instance) self->run->extraPaidFor = shown->Refreshes();
        Pay(self->finalCoinsToReceive);
    });
}

void AddCoinsForVideo::SetCoinsToGet()
{
    if (auto check = checkVideo) check->Check();
    const auto manager = LevelManager::instance;
    // Stores the amount the additional video pays, so this must run before that payout is asked
    // for.
    finalCoinsToReceive = ExtraCoins(manager ? manager->unlockedLevelIndex : 0);
    if (auto text = coinsTxt) text->text = SummaryScreen::WithSign('+', finalCoinsToReceive);
}

} // namespace Rovanta
