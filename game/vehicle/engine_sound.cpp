/*
 * Plays an engine as looped clips whose pitch follows the revs and whose volumes fade between
 * accelerating and decelerating and between low and high. Start creates the sources silent, Mix
 * turns engine figures into pitches and volumes without touching a source, and Apply writes them
 * to whichever sources exist. Mix and Apply are meant to be repeated as the figures change. Stop
 * destroys the sources, and Start calls it first so that a restart leaves no old ones playing.
 */
#include "game/vehicle/engine_sound.h"

#include <cmath>
#include <random>

#include "platform/math/mathf.h"

namespace Rovanta {

namespace {

// The playback positions only need to differ between vehicles; a fixed seed keeps runs repeatable.
float RandomPosition(float length)
{
    static std::minstd_rand random(20240611u);
    if (length <= 0.0f) return 0.0f;
    // Rounding to float can make the distribution return its upper bound, so a position equal to
    // the length becomes the start of the clip.
    const float position = std::uniform_real_distribution<float>(0.0f, length)(random);
    return position < length ? position : 0.0f;
}

Platform::Ref<Platform::AudioSource> MakeSource(Platform::GameObject& vehicle, const Platform::AudioClip& clip,
                                                float maxDistance)
{
    auto& source = vehicle.AddComponent<Platform::AudioSource>();
    source.clip = clip;
    source.volume = 0.0f;
    source.loop = true;
    source.time = RandomPosition(clip.length);
    source.minDistance = 5.0f;
    source.maxDistance = maxDistance;
    source.dopplerLevel = 0.0f;
    source.Play();
    return &source;
}

// Rises fast and then flattens: 0.5 gives 0.75, so at the midpoint of a fade both opposite layers
// play at 0.75 rather than 0.5.
float SquaredFade(float x) { return 1.0f - (1.0f - x) * (1.0f - x); }

} // namespace

EngineSoundMix EngineSound::Mix(const EngineSoundSettings& settings, float revs, float accel, float lowRevs)
{
    EngineSoundMix mix;
    // Linear between the two limits: with 1 and 6, revs of 0.5 give 3.5. Min holds the pitch at 6
    // when revs exceed 1.
    mix.pitch = Platform::Mathf::Min(settings.lowPitchMax,
                                     settings.lowPitchMin * (1.0f - revs) + settings.lowPitchMax * revs);
    const float acc0 = Platform::Mathf::Clamp01(accel);
    const float dec0 = 1.0f - acc0;
    const float low0 = 1.0f - Platform::Mathf::Clamp01(lowRevs);
    const float acc = SquaredFade(acc0);
    const float dec = SquaredFade(dec0);
    const float low = SquaredFade(low0);
    const float high = SquaredFade(1.0f - low0);
    mix.lowAccel = acc * low;
    mix.lowDecel = dec * low;
    mix.highAccel = acc * high;
    mix.highDecel = dec * high;
    return mix;
}

void EngineSound::Start(Platform::GameObject& vehicle, const EngineSoundSettings& settings)
{
    Stop();
    const float far = settings.maxRolloffDistance;
    sources[HighAccel] = MakeSource(vehicle, settings.highAccelClip, far);
    if (settings.engineSoundStyle == EngineAudioOptions::FourChannel) {
        sources[LowAccel] = MakeSource(vehicle, settings.lowAccelClip, far);
        sources[LowDecel] = MakeSource(vehicle, settings.lowDecelClip, far);
        sources[HighDecel] = MakeSource(vehicle, settings.highDecelClip, far);
    }
    started = true;
}

void EngineSound::Stop()
{
    for (auto& source : sources) {
        if (source) Platform::Destroy(*source);
        source = {};
    }
    started = false;
}

void EngineSound::Apply(const EngineSoundSettings& settings, const EngineSoundMix& mix, float volumeCap)
{
    const float doppler = settings.useDoppler ? settings.dopplerLevel : 0.0f;
    const float low = mix.pitch * settings.pitchMultiplier;
    const float high = mix.pitch * settings.highPitchMultiplier * settings.pitchMultiplier;
    auto set = [&](Layer layer, float pitch, float volume) {
        // Layers that Start did not make are empty and skipped.
        if (auto* source = sources[layer].Get()) {
            source->pitch = pitch;
            source->volume = volume;
            source->dopplerLevel = doppler;
        }
    };
    // The single source plays at full volume, whatever the mix and volumeCap say.
    if (settings.engineSoundStyle == EngineAudioOptions::Simple) {
        set(HighAccel, high, 1.0f);
        return;
    }
    set(LowAccel, low, mix.lowAccel * volumeCap);
    set(LowDecel, low, mix.lowDecel * volumeCap);
    set(HighAccel, high, mix.highAccel * volumeCap);
    set(HighDecel, high, mix.highDecel * volumeCap);
}

} // namespace Rovanta
