// RenderTexture: a render target that something draws into at run time and an interface image shows by its name
// (RawImage::texture). Temporary targets come from GetTemporary and go back with ReleaseTemporary; the stand-in draws
// no pixels, it records what was drawn last (the source and its time), which is what the interface and tests read.
//
//   // given: Platform::UI::RawImage& image;
//   auto target = Platform::RenderTexture::GetTemporary({.width = 512, .height = 512, .linear = true});
//   image.texture = target->Name();
//   Platform::RenderTexture::ReleaseTemporary(target);
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

enum class RenderTextureFormat : std::int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2 };

struct RenderTextureDescriptor {
    int width = 256;
    int height = 256;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    bool linear = false;
    int depthBufferBits = 0;
    int msaaSamples = 1;
};

class RenderTexture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);

    static std::shared_ptr<RenderTexture> GetTemporary(const RenderTextureDescriptor& descriptor);
    // Ends a temporary target's use; a null or already released target is ignored.
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporary targets of the current engine handed out and not released.
    static int TemporaryCount();

    // Unique in the process ("RenderTexture 1", ...).
    const std::string& Name() const { return name; }
    const RenderTextureDescriptor& Descriptor() const { return descriptor; }
    bool IsReleased() const { return released; }

    // What the last draw put on the target: its source (for a video, its address) and the source's time.
    void Draw(std::string source, double time);
    const std::string& DrawnSource() const { return drawnSource; }
    double DrawnTime() const { return drawnTime; }

private:
    RenderTextureDescriptor descriptor;
    std::string name;
    std::string drawnSource;
    double drawnTime = 0.0;
    bool released = false;
};

} // namespace Platform
