// SoundManager: the game's named sound sources (the other screens play them by name), the global mute around
// advertisements and the switch of the player's engine sound. The last one made is `instance`.
//
//   // given: Platform::Ref<Rovanta::SoundManager> sounds;
//   if (auto sounds = Rovanta::SoundManager::instance) sounds->PlayOnce(sounds->coins);
//   Rovanta::SoundManager::instance->TurnOffVoice();        // the listener's volume 0 until TurnOnVoice
//   {"type": "Rovanta.SoundManager", "buttonClick": "Sounds/ButtonClick", "coins": "Sounds/Coins"}
//
// PlayOnce plays the source's own clip once, over whatever it plays already. With `debugUnmuteKey` (off in the
// shipped scene) the key U restores the volume, for trying the game at a desk. It is also how the level rules and
// loading reach the sounds and the haptics (ISoundManager, IGameFeedback): pulses go to the vibration setting's
// `instance`, so they follow the player's choice. Main thread only.
#pragma once

#include "game/levels/rules_seams.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"

namespace Rovanta {

class SoundManager final : public Platform::Component, public ISoundManager, public IGameFeedback {
public:
    static Platform::Ref<SoundManager> instance;
    using Source = Platform::Ref<Platform::AudioSource>;

    Source source, coins, buttonClick, vehiclHit, gearShift, trumpet, stamp, coins_one, coinsChest, timesUp, gameAward,
        lvlFailed, goalCelebration, raisingBar, starterKitTaken, buyCar, menuShow, buttonShow, buttonFail, waterSplash,
        speedometer;
    bool debugUnmuteKey = false;

    // Skips a missing source.
    void PlayOnce(const Source& sound) const;
    void GoalCelebration() const { PlayOnce(goalCelebration); }
    void StarterKitTaken() const { PlayOnce(starterKitTaken); }
    void RaisingBar() const { PlayOnce(raisingBar); }
    void ButtonClick() const { PlayOnce(buttonClick); }
    void TurnOffVoice() const;
    void TurnOnVoice() const;
    // Whether the player's engine sound may play (when a player's vehicle exists).
    void TurnOnSpecificSounds(bool on) override;

    void PlayButtonClick() override { ButtonClick(); }
    void PlayOnce(SoundCue cue) override;
    // Skipped without a vibration setting in the scenes.
    void PerformVibration(HapticImpact impact) override;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Rovanta
