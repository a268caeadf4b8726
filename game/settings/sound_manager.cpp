#include "game/settings/sound_manager.h"

#include "game/vehicle/car_audio_for_easy_suspension.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"

namespace Rovanta {

Platform::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() { instance = this; }

void SoundManager::PlayOnce(const Source& sound) const
{
    if (sound) sound->PlayOneShot(sound->clip);
}

void SoundManager::TurnOffVoice() const { Platform::AudioListener::SetVolume(0.0f); }

void SoundManager::TurnOnVoice() const { Platform::AudioListener::SetVolume(1.0f); }

void SoundManager::TurnOnSpecificSounds(bool on) const
{
    if (auto engine = CarAudioForEasySuspension::instance) engine->canSound = on;
}

void SoundManager::Update()
{
    if (debugUnmuteKey && Platform::Input::GetKeyDown(Platform::KeyCode::U)) TurnOnVoice();
}

} // namespace Rovanta
