// AudioListener: the ear of the scene. Its volume is the device-wide master volume that mutes or restores every
// source at once (the game mutes itself around advertisements).
//
//   Platform::AudioListener::SetVolume(0.0f);       // every source silent
//   float heard = Platform::AudioListener::Volume(); // 0
//
// The volume belongs to the current engine (1 when an engine starts). Values are clamped to [0, 1]; NaN is ignored.
// Main thread only.
#pragma once

namespace Platform {

class AudioListener {
public:
    static float Volume();
    static void SetVolume(float value);
};

} // namespace Platform
