/*
 * Playback is a few flags and a clock: the public calls set them and Update acts on them, first
 * turning preparing into prepared, then adding unscaled frame time and drawing. Clip lengths sit
 * in a per-engine map keyed by address, so players of one engine share them.
 */
#include "platform/graphics/video_player.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/engine/time.h"
#include "platform/per_engine.h"

namespace Platform {

namespace {

struct ClipLengths {
    std::map<std::string, double> byAddress;
};
PerEngine<ClipLengths> clipLengths;

} // namespace

void VideoPlayer::SetUrl(std::string address)
{
    Stop();
    // Cleared so that Play prepares again; otherwise the new clip would run on without a
    // PrepareCompleted.
    playback->prepared = false;
    url = std::move(address);
    if (playOnAwake) Play();
}

void VideoPlayer::Prepare()
{
    if (!playback->prepared) playback->preparing = true;
}

void VideoPlayer::Play()
{
    Prepare();
    playback->playing = true;
}

void VideoPlayer::Stop()
{
    playback->playing = false;
    playback->preparing = false;
    playback->time = 0.0;
}

void VideoPlayer::SetClipLength(const std::string& address, double seconds)
{
    clipLengths.Get().byAddress[address] = seconds;
}

double VideoPlayer::ClipLength(const std::string& address)
{
    const auto& lengths = clipLengths.Get().byAddress;
    const auto found = lengths.find(address);
    return found == lengths.end() ? DefaultClipLength : found->second;
}

void VideoPlayer::Update()
{
    // A handler of PrepareCompleted may destroy this player, so the Ref is tested before a member
    // is touched again.
    const Ref<VideoPlayer> self(this);
    if (playback->preparing) {
        playback->preparing = false;
        playback->prepared = true;
        playback->prepareCompleted.Invoke(*this);
        if (!self) return;
        DrawFrame();
        return;
    }
    if (!playback->playing || !playback->prepared) return;
    const double length = Length();
    playback->time += Time::UnscaledDeltaTime();
    if (playback->time < length) {
        DrawFrame();
        return;
    }
    if (isLooping && length > 0.0) {
        // The overshoot is kept: with length 1.0, a time of 1.05 goes on at 0.05. A zero length
        // goes to the other branch, since fmod by 0 gives NaN.
        playback->time = std::fmod(playback->time, length);
    } else {
        playback->playing = false;
        playback->time = length;
    }
    DrawFrame();
    playback->loopPointReached.Invoke(*this);
}

void VideoPlayer::DrawFrame() const
{
    if (renderMode != VideoRenderMode::RenderTexture) return;
    if (const auto target = targetTexture.lock()) target->Draw(url, playback->time);
}

} // namespace Platform
