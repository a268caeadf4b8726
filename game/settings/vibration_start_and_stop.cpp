/*
 * Turns vibration on or off for the whole game and remembers the choice. Awake reads the stored
 * number into a flag, and both it and the settings button finish in SetPrefferedVibration, which
 * brings the pictures, the haptics package and the stored number in line with that flag. Pulses
 * are dropped while the flag is off.
 */
#include "game/settings/vibration_start_and_stop.h"

#include "game/settings/sound_manager.h"
#include "platform/haptics/haptics.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<VibrationStartAndStop> VibrationStartAndStop::instance;

void VibrationStartAndStop::Awake()
{
    instance = this;
    vibrationOnInt = Platform::StoredSettings::Current()->GetInt(StoredKey, 0);
    // Only 0 counts as on. A stored 2 reads as off and is written back as 1 by the call below.
    vibrationOn = vibrationOnInt == 0;
    SetPrefferedVibration();
}

void VibrationStartAndStop::SetPrefferedVibration()
{
    if (vibrationUnlocked) vibrationUnlocked->SetActive(vibrationOn);
    if (vibrationBlocked) vibrationBlocked->SetActive(!vibrationOn);
    if (vibrationOn) Platform::Haptics::Initialize();
    else Platform::Haptics::Release();
    vibrationOnInt = vibrationOn ? 0 : 1;
    Platform::StoredSettings::Current()->SetInt(StoredKey, vibrationOnInt);
}

void VibrationStartAndStop::SwitchVibration()
{
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
    vibrationOn = !vibrationOn;
    SetPrefferedVibration();
}

void VibrationStartAndStop::PerformVibration(VibrationForce force) const
{
    if (!vibrationOn) return;
    switch (force) {
    case VibrationForce::LightImpact: Platform::Haptics::Impact(Platform::HapticImpact::Light); break;
    case VibrationForce::MediumImpact: Platform::Haptics::Impact(Platform::HapticImpact::Medium); break;
    case VibrationForce::HeavyImpact: Platform::Haptics::Impact(Platform::HapticImpact::Heavy); break;
    }
}

} // namespace Rovanta
