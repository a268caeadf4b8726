/*
 * Plays interface and game sounds from the scene's audio sources, and forwards mute, engine-sound
 * and vibration requests to whatever owns them. The latest manager to wake is the shared instance.
 * Cues and named sounds both end in the same PlayOnce, and requests whose source or target is
 * absent are dropped quietly.
 */
#include "game/settings/sound_manager.h"

#include "game/settings/vibration_start_and_stop.h"
#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"

namespace Rovanta {

Platform::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() { instance = this; }

void SoundManager::PlayOnce(const Source& sound) const
{
    // One-shots overlap, so a quick repeat does not cut off the sound already playing.
    if (sound) sound->PlayOneShot(sound->clip);
}

// Silences the listener as a whole, so sources this manager does not hold go quiet too.
void SoundManager::TurnOffVoice() const { Platform::AudioListener::SetVolume(0.0f); }

void SoundManager::TurnOnVoice() const { Platform::AudioListener::SetVolume(1.0f); }

void SoundManager::TurnOnSpecificSounds(bool on)
{
    // Only the current vehicle's engine sound is switched; the choice is not kept for a later
    // vehicle.
    if (auto engine = CarAudioForEasySuspension::instance) engine->canSound = on;
}

void SoundManager::PlayOnce(SoundCue cue)
{
    switch (cue) {
    case SoundCue::source: PlayOnce(source); break;
    case SoundCue::vehiclHit: PlayOnce(vehiclHit); break;
    case SoundCue::timesUp: PlayOnce(timesUp); break;
    case SoundCue::goalCelebration: PlayOnce(goalCelebration); break;
    case SoundCue::lvlFailed: PlayOnce(lvlFailed); break;
    }
}

void SoundManager::PerformVibration(HapticImpact impact)
{
    const auto vibration = VibrationStartAndStop::instance;
    // Scenes without the vibration component simply give no pulse.
    if (!vibration) return;
    switch (impact) {
    case HapticImpact::LightImpact: vibration->PerformVibration(VibrationForce::LightImpact); break;
    case HapticImpact::MediumImpact: vibration->PerformVibration(VibrationForce::MediumImpact); break;
    case HapticImpact::HeavyImpact: vibration->PerformVibration(VibrationForce::HeavyImpact); break;
    }
}

void SoundManager::Update()
{
    if (debugUnmuteKey && Platform::Input::GetKeyDown(Platform::KeyCode::U)) TurnOnVoice();
}

} // namespace Rovanta
