// CarAudioForEasySuspension: the player's engine sound. Every frame, while `canSound` holds and the listening camera
// is within `maxRolloffDistance`, its sources play with a pitch that follows the drive's engine figure (ramped up
// while driving, sinking while stopped) and cross-faded volumes capped by `maxAudioVolume`; otherwise its sources are
// removed. The last one made is `instance`.
//
//   // given: Platform::GameObject& car;
//   auto& audio = car.AddComponent<Rovanta::CarAudioForEasySuspension>();
//   audio.settings.highAccelClip = {"engine_high", 2.0f};
//   Rovanta::CarAudioForEasySuspension::instance->canSound = false;   // silent from the next frame
//   {"type": "Rovanta.CarAudioForEasySuspension", "settings": {"lowAccelClip": {"name": "low", "length": 2}}}
//
// Without a camera the sound plays wherever the vehicle is (the distance counts as about 3.2 m). Main thread only.
#pragma once

#include "game/vehicle/engine_sound.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"

namespace Rovanta {

class RearWheelDrive;

class CarAudioForEasySuspension final : public Platform::Component {
public:
    static Platform::Ref<CarAudioForEasySuspension> instance;

    EngineSoundSettings settings;
    float maxAudioVolume = 1.0f;
    Platform::Ref<Platform::Transform> cam; // the listening camera; optional
    bool canSound = true;

    float PitchValue() const { return pitchValue; }
    const EngineSound& Sound() const { return run->sound; }

    // The sources' mix at engine figure r (rpm over maximum, times the pitch factor), for tests and the view.
    static EngineSoundMix MixAt(const EngineSoundSettings& settings, float r);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float pitchValue = 0.0f;
    struct Running {
        EngineSound sound;
        Platform::Ref<RearWheelDrive> m_CarController;
    };
    Platform::RuntimeState<Running> run;
};

// CarAudio: the waypoint car's engine sound: the same sources, with its controller's revs and acceleration input
// (CarController) in place of the player's engine figure. A camera is required: without one it logs an error once
// and stays silent.
class CarAudio final : public Platform::Component {
public:
    // One source and no doppler, unlike the player's.
    static EngineSoundSettings WaypointCarDefaults()
    {
        EngineSoundSettings defaults;
        defaults.engineSoundStyle = EngineAudioOptions::Simple;
        defaults.useDoppler = false;
        return defaults;
    }

    EngineSoundSettings settings = WaypointCarDefaults();
    Platform::Ref<Platform::Transform> cam;

    const EngineSound& Sound() const { return run->sound; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Running {
        EngineSound sound;
        bool reported;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
