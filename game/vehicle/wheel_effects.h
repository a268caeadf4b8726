// WheelEffects: a wheel's skid effects — tyre smoke, the skid sound and the skid trail. Headless, it keeps their
// state so the game and tests can see what would show and sound.
//
//   // given: WheelEffects& effects; bool skidding, anyPlaying;
//   if (skidding) { effects.EmitTyreSmoke(); if (!anyPlaying) effects.PlayAudio(); }
//   else { if (effects.PlayingAudio()) effects.StopAudio(); effects.EndSkidTrail(); }
//   bool trail = effects.Skidding();
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Rovanta {

class WheelEffects final : public Platform::Component {
public:
    // One puff of smoke, and the skid trail goes on.
    void EmitTyreSmoke()
    {
        ++smokeEmitted;
        skidding = true;
    }
    void PlayAudio() { playingAudio = true; }
    void StopAudio() { playingAudio = false; }
    bool PlayingAudio() const { return playingAudio; }
    void EndSkidTrail() { skidding = false; }
    // A skid trail is being drawn.
    bool Skidding() const { return skidding; }
    int SmokeEmitted() const { return smokeEmitted; }

private:
    bool playingAudio = false;
    bool skidding = false;
    int smokeEmitted = 0;
};

} // namespace Rovanta
