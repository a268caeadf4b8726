// ParticleSystem: the stand-in for the engine's particle emitter — nothing is simulated or drawn; it keeps whether
// it is playing and counts what it was asked, so that code that bursts particles can be tested.
//
//   auto& sparks = object.AddComponent<Platform::ParticleSystem>();
//   sparks.Play();
//   if (sparks.IsPlaying()) sparks.Stop();
//   sparks.Clear();
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Platform {

class ParticleSystem final : public Component {
public:
    void Play()
    {
        playing = true;
        ++plays;
    }
    void Stop() { playing = false; }
    void Clear() { ++clears; }
    bool IsPlaying() const { return playing; }
    int PlayCount() const { return plays; }
    int ClearCount() const { return clears; }

private:
    bool playing = false;
    int plays = 0;
    int clears = 0;
};

} // namespace Platform
