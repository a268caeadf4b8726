// EngineSound: the engine noise of a vehicle, shared by the player's vehicle (CarAudioForEasySuspension) and the
// waypoint car (CarAudio): one looped source (Simple) or four (FourChannel: low and high revs, each accelerating and
// decelerating) made on the vehicle when a listener comes within `maxRolloffDistance` and removed when it leaves,
// with pitches from an engine figure and cross-faded volumes.
//
//   // given: Platform::GameObject& car; Rovanta::EngineSoundSettings settings; float revs, accel;
//   Rovanta::EngineSound sound;
//   sound.Start(car, settings);                         // the sources, at random positions in their clips
//   sound.Apply(settings, Rovanta::EngineSound::Mix(settings, revs, accel, revs), 1.0f);
//   sound.Stop();                                       // the sources it made are destroyed
//
// Mix is pure (the table of pitches and volumes); Start, Apply and Stop touch only the sources this sound made.
// Main thread only.
#pragma once

#include <array>

#include "platform/audio/audio_source.h"
#include "platform/engine/ref.h"

namespace Rovanta {

enum class EngineAudioOptions { Simple = 0, FourChannel = 1 };

struct EngineSoundSettings {
    EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
    Platform::AudioClip lowAccelClip;
    Platform::AudioClip lowDecelClip;
    Platform::AudioClip highAccelClip;
    Platform::AudioClip highDecelClip;
    float pitchMultiplier = 1.0f;
    float lowPitchMin = 1.0f;
    float lowPitchMax = 6.0f;
    float highPitchMultiplier = 0.25f;
    float maxRolloffDistance = 500.0f; // m
    float dopplerLevel = 1.0f;
    bool useDoppler = true;
};

// What the sources play at one engine figure: pitches and volumes before the vehicle's volume cap.
struct EngineSoundMix {
    float pitch = 1.0f;     // the low sources' pitch before pitchMultiplier
    float lowAccel = 0.0f;  // volumes, 0..1
    float lowDecel = 0.0f;
    float highAccel = 0.0f;
    float highDecel = 0.0f;
};

class EngineSound {
public:
    enum Layer { LowAccel, LowDecel, HighAccel, HighDecel };

    // `revs` is the engine figure in [0, 1] that sets the pitch; `accel` in [0, 1] fades accelerating against
    // decelerating; `lowRevs` in [0, 1] fades low against high (0: all low).
    static EngineSoundMix Mix(const EngineSoundSettings& settings, float revs, float accel, float lowRevs);

    void Start(Platform::GameObject& vehicle, const EngineSoundSettings& settings);
    void Stop();
    bool IsStarted() const { return started; }
    // Pitches, volumes (times `volumeCap` in FourChannel) and doppler of the sources made by Start.
    void Apply(const EngineSoundSettings& settings, const EngineSoundMix& mix, float volumeCap);
    Platform::AudioSource* Source(Layer layer) const { return sources[layer].Get(); }

private:
    std::array<Platform::Ref<Platform::AudioSource>, 4> sources{};
    bool started = false;
};

} // namespace Rovanta
