/*
 * Starts the speedometer sound when the success panel opens with the speedometer shown, and stops
 * it when that panel opens without it or a caller asks.
 */
#include "game/screens/play_sound_and_stop.h"

#include "game/menus/menu_manager.h"
#include "game/screens/summary_screen.h"
#include "game/settings/sound_manager.h"

namespace Rovanta {

Platform::Ref<PlaySoundAndStop> PlaySoundAndStop::instance;

void PlaySoundAndStop::Awake() { instance = this; }

void PlaySoundAndStop::Start()
{
    auto menus = MenuManager::instance;
    if (!menus) return;
    // The callback holds a plain this, so OnDestroy drops the subscription before the object goes;
    // openings of other panels leave the sound as it is.
    run->menus.emplace_back(menus->menuOpened(), [this](const std::string& name) {
        if (name != SummaryScreen::SuccessPanel) return;
        const auto summary = SummaryScreen::instance;
        const auto sounds = SoundManager::instance;
        if (summary && summary->ShowSpeedometer() && sounds && sounds->speedometer) sounds->speedometer->Play();
        else StopSpeedometerSound();
    });
}

void PlaySoundAndStop::OnDestroy() { run->menus.clear(); }

void PlaySoundAndStop::StopSpeedometerSound() const
{
    if (auto sounds = SoundManager::instance; sounds && sounds->speedometer) sounds->speedometer->Stop();
}

} // namespace Rovanta
