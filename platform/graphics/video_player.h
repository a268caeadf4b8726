// VideoPlayer: plays a video file from its address into a render target, on the engine's clock. The stand-in decodes
// nothing: a clip is as long as SetClipLength said for its address (DefaultClipLength otherwise), and each frame of
// playback draws the address and the playing time into the target.
//
//   // given: Platform::GameObject& screen; std::shared_ptr<Platform::RenderTexture> target;
//   auto& player = screen.AddComponent<Platform::VideoPlayer>();
//   player.source = Platform::VideoSource::Url;
//   player.renderMode = Platform::VideoRenderMode::RenderTexture;
//   player.targetTexture = target;
//   player.audioOutputMode = Platform::VideoAudioOutputMode::None;
//   auto ended = Platform::ScopedSubscription(player.LoopPointReached(), [](Platform::VideoPlayer&) { Use("ended"); });
//   player.SetUrl("file:///videos/trailer.mp4");   // playOnAwake: preparing, then playing from the next frame
//
// Playback: Play prepares the clip (PrepareCompleted in the next Update) and plays from then on, in unscaled time,
// while the component is active and enabled. At the clip's end LoopPointReached is raised; a looping player goes on
// from the start, any other stops first (so a handler may start it again). Setting an address stops what played and,
// with playOnAwake, plays the new clip from its start (also the same address again). The player does not own its
// target: one that is gone is not drawn. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/graphics/render_texture.h"

namespace Platform {

enum class VideoSource { VideoClip, Url };
enum class VideoRenderMode { CameraFarPlane, CameraNearPlane, RenderTexture, MaterialOverride, ApiOnly };
enum class VideoAudioOutputMode { None, AudioSource, Direct, ApiOnly };

class VideoPlayer final : public Component {
public:
    static constexpr double DefaultClipLength = 10.0;

    VideoSource source = VideoSource::VideoClip;
    VideoRenderMode renderMode = VideoRenderMode::CameraFarPlane;
    std::weak_ptr<RenderTexture> targetTexture;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    bool isLooping = false;
    bool playOnAwake = true;

    const std::string& Url() const { return url; }
    void SetUrl(std::string address);

    void Prepare();
    void Play();
    void Stop();
    bool IsPrepared() const { return playback->prepared; }
    bool IsPlaying() const { return playback->playing; }
    // Seconds into the clip.
    double Time() const { return playback->time; }
    // The clip's length in seconds.
    double Length() const { return ClipLength(url); }

    Event<VideoPlayer&>& PrepareCompleted() { return playback->prepareCompleted; }
    Event<VideoPlayer&>& LoopPointReached() { return playback->loopPointReached; }

    // The stand-in's decoder: how long the clip at `address` is, for the current engine.
    static void SetClipLength(const std::string& address, double seconds);
    static double ClipLength(const std::string& address);

protected:
    void Update() override;

private:
    struct Playback {
        bool preparing = false;
        bool prepared = false;
        bool playing = false;
        double time = 0.0;
        Event<VideoPlayer&> prepareCompleted;
        Event<VideoPlayer&> loopPointReached;
    };

    void DrawFrame() const;

    std::string url;
    RuntimeState<Playback> playback;
};

} // namespace Platform
