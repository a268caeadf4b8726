/*
 * Keeps one master volume for each engine, so a value set under one engine doesn't carry over to
 * the next.
 */
#include "platform/audio/audio_listener.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/per_engine.h"

namespace Platform {

namespace {

struct ListenerState {
    float volume = 1.0f;
};

PerEngine<ListenerState>& State()
{
    static PerEngine<ListenerState> state;
    return state;
}

} // namespace

float AudioListener::Volume() { return State().Get().volume; }

void AudioListener::SetVolume(float value)
{
    // NaN fails ordered comparisons, so a clamp can't be relied on to stop it, and it would spread
    // into each source's effective volume.
    if (std::isnan(value)) return;
    State().Get().volume = Mathf::Clamp01(value);
}

} // namespace Platform
