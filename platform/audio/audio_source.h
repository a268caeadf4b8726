// AudioSource: a sound player on a scene object, with the engine's settings (clip, volume, pitch, loop, playback
// position, 3D distances, doppler). The simulated device plays nothing: it records what it was told, so tests and a
// later view read the clip, volume and pitch in effect and every one-shot played.
//
//   // given: Platform::AudioClip clip;
//   auto& source = car.AddComponent<Platform::AudioSource>();
//   source.clip = clip;  source.loop = true;  source.volume = 0.5f;
//   source.Play();                                   // IsPlaying() until Stop
//   source.PlayOneShot(clip);                        // overlapping plays, each recorded
//
// A playing looped source advances `time` with the frame's unscaled time modulo its clip's length; a non-looping one
// stops at the clip's end. Volume is clamped to [0, 1] when read through EffectiveVolume, which also applies the
// listener's volume (audio_listener.h). Main thread only.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace Platform {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;       // 0..1
    float pitch = 1.0f;        // playback speed factor
    bool loop = false;
    float time = 0.0f;         // s into the clip
    float minDistance = 1.0f;  // m of full volume
    float maxDistance = 500.0f; // m at which it fades out
    float dopplerLevel = 1.0f;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Plays `one` once over whatever the source plays; the clips played this way, in order.
    void PlayOneShot(const AudioClip& one) { oneShots.push_back(one); }
    const std::vector<AudioClip>& OneShots() const { return oneShots; }
    // Times Play was called.
    int PlayCount() const { return plays; }
    // What a listener would hear of it now: volume clamped to [0, 1] times the listener's volume; 0 while stopped.
    float EffectiveVolume() const;

protected:
    void Awake() override;
    void Update() override;

private:
    bool playing = false;
    int plays = 0;
    std::vector<AudioClip> oneShots;
};

} // namespace Platform
