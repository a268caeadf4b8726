/*
 * Models playback as a flag, a position and a play count, with Update moving the position and
 * ending or wrapping the clip.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"

namespace Platform {

void AudioSource::Awake()
{
    if (playOnAwake) Play();
}

void AudioSource::Play()
{
    // The position isn't reset here, so calling Play on a playing source counts again without
    // rewinding it.
    playing = true;
    ++plays;
}

void AudioSource::Stop()
{
    playing = false;
    time = 0.0f;
}

float AudioSource::EffectiveVolume() const
{
    return playing ? Mathf::Clamp01(volume) * AudioListener::Volume() : 0.0f;
}

void AudioSource::Update()
{
    // A clip without length has no end to reach, so its source stays playing until Stop.
    if (!playing || clip.length <= 0.0f) return;
    time += Time::UnscaledDeltaTime() * std::fabs(pitch);
    if (time < clip.length) return;
    // Repeat keeps the overshoot: with a length of 1.0, a time of 1.25 becomes 0.25.
    if (loop) time = Mathf::Repeat(time, clip.length);
    else Stop();
}

} // namespace Platform
