// VibrationStartAndStop: the player's vibration setting with its settings-button pictures, and the haptic pulses the
// other screens ask for. The setting is kept in the stored setting "VIBRATION_ON" (0 on, the default; 1 off) and
// written back as soon as the component is made. The last one made is `instance`.
//
//   // given: Platform::GameObject& settingsPanel;
//   auto& vibration = settingsPanel.AddComponent<Rovanta::VibrationStartAndStop>();
//   vibration.PerformVibration(Rovanta::VibrationForce::HeavyImpact);   // only while on
//   vibration.SwitchVibration();                                        // off: stored 1, haptics released
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Rovanta {

enum class VibrationForce { LightImpact = 0, MediumImpact = 1, HeavyImpact = 2 };

class VibrationStartAndStop final : public Platform::Component {
public:
    static constexpr const char* StoredKey = "VIBRATION_ON";
    static Platform::Ref<VibrationStartAndStop> instance;

    bool vibrationOn = true;
    Platform::Ref<Platform::GameObject> vibrationBlocked;  // shown while off
    Platform::Ref<Platform::GameObject> vibrationUnlocked; // shown while on
    int vibrationOnInt = 0;

    // The settings button: a click, then the setting flips.
    void SwitchVibration();
    // Applies `vibrationOn`: pictures, the haptics package and the stored value.
    void SetPrefferedVibration();
    void PerformVibration(VibrationForce force) const;

protected:
    void Awake() override;
};

} // namespace Rovanta
