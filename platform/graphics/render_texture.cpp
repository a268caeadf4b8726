/*
 * Names render targets, records what was last drawn on them and counts, for each engine, the
 * temporary ones still in use.
 */
#include "platform/graphics/render_texture.h"

#include <atomic>
#include <utility>

#include "platform/per_engine.h"

namespace Platform {

namespace {

struct Temporaries {
    int held = 0;
};
PerEngine<Temporaries> temporaries;

std::string NextName()
{
    // Shared by all engines, unlike the count above, so names do not repeat between them.
    static std::atomic<int> counter{0};
    return "RenderTexture " + std::to_string(++counter);
}

} // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor(descriptor), name(NextName()) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor)
{
    ++temporaries.Get().held;
    return std::make_shared<RenderTexture>(descriptor);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture)
{
    if (!texture || texture->released) return;
    // The mark on the texture keeps a second release from lowering the count again; the object
    // lives on while anyone holds it.
    texture->released = true;
    --temporaries.Get().held;
}

int RenderTexture::TemporaryCount()
{
    return temporaries.Get().held;
}

void RenderTexture::Draw(std::string source, double time)
{
    drawnSource = std::move(source);
    drawnTime = time;
}

} // namespace Platform
