// EmergencyLights: the flashing lens flares and the siren of an emergency vehicle. The flares under the object get a
// brightness pattern by `lightsMode` at start and then fade up and down at `flashSpeed` every physics step; the
// siren (only with a `sirenSound`) plays while the static siren switch is on. The last one started is `Instance`.
//
//   // given: Platform::GameObject& ambulance;
//   auto& lights = ambulance.AddComponent<Rovanta::EmergencyLights>();
//   lights.lightsMode = Rovanta::EmergencyLightMode::Sinusoid;  lights.maxLightBrightness = 1;
//   Rovanta::EmergencyLights::SetSirenSwitch(false);            // the current instance's siren stops too
//   {"type": "Rovanta.EmergencyLights", "lightsMode": "Sinusoid", "flashSpeed": 2, "maxLightBrightness": 1}
//
// InstanceInitialized is raised at the end of Start, InstanceRemoved when the current instance is destroyed; both on
// the main thread, and handlers may read Instance(). Brightness is in the flare's units, speed in units per second.
// Main thread only.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/lights/light.h"

namespace Rovanta {

enum class EmergencyLightMode {
    None = 0,
    LinearIncrease = 1,
    LinearDecrease = 2,
    SquaredIncrease = 3,
    SquaredDecrease = 4,
    Sinusoid = 5,
    Cosinusoid = 6,
    AlwaysOn = 7,
};

struct EmergencyLight {
    Platform::Ref<Platform::LensFlare> light;
    float unscaledBrightness = 0.0f;
    bool isFading = true; // true: rising
};

class EmergencyLights final : public Platform::Component {
public:
    EmergencyLightMode lightsMode = EmergencyLightMode::None;
    float flashSpeed = 1.0f;         // brightness units per s
    float maxLightBrightness = 1.0f;
    float minDistance = 1.0f;        // m, above 0; kept for content, not consulted
    Platform::AudioClip sirenSound;  // optional
    float sirenVolume = 0.45f;

    static bool emergencyLightsSwitch;
    static bool SirenSwitch() { return sirenSwitch; }
    // Also starts or stops the current instance's siren.
    static void SetSirenSwitch(bool on);
    static Platform::Ref<EmergencyLights> Instance() { return instance; }
    static Platform::Event<>& InstanceInitialized();
    static Platform::Event<>& InstanceRemoved();

    // The start brightness of flare `index` of `lightsCount` in `mode`, within [0, maxLightBrightness].
    float GetBrightnessValue(int index, EmergencyLightMode mode, int lightsCount) const;
    void ChangeLightsMode(EmergencyLightMode mode);
    void SwitchEmergencyLights(bool on);
    void SwitchEmergencyLights() { SwitchEmergencyLights(!emergencyLightsSwitch); }
    void SwitchSiren(bool on);

    const std::vector<EmergencyLight>& Lights() const { return run->lights; }
    Platform::AudioSource* Siren() const { return run->siren.Get(); }
    bool HasSirenClip() const { return !sirenSound.IsEmpty(); }

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void InitializeLights();
    void InitializeSiren();

    static bool sirenSwitch;
    static Platform::Ref<EmergencyLights> instance;

    struct Running {
        std::vector<EmergencyLight> lights;
        Platform::Ref<Platform::AudioSource> siren;
        Platform::Ref<Platform::Transform> cam;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
