/*
 * Reads an icon's picture file into a texture from a routine on the host object. Load drops a
 * running request and starts LoadRoutine, which waits a frame, reads the file, stores the result
 * and reports it. The handle kept in between lets StopLoading cancel the routine.
 */
#include "crosspromo/icon_display.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "core/files/file_utility.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"

namespace Mirvalen::CrossPromo {
namespace {

// The picture a "file://" address names, decoded; null when there is none.
std::shared_ptr<Platform::Texture2D> LoadTextureFile(const std::string& url)
{
    const std::string_view protocol = Utility::FileUtility::FileProtocol;
    // An empty asset path gives the protocol alone, which names no file.
    if (url.rfind(protocol, 0) != 0 || url.size() == protocol.size()) return nullptr;
    std::ifstream file(url.substr(protocol.size()), std::ios::binary);
    if (!file) return nullptr;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Platform::Texture2D>(2, 2);
    return texture->LoadImage(bytes) ? texture : nullptr;
}

} // namespace

IconDisplay::IconDisplay(std::string id, std::string assetPath) : id(std::move(id)), assetPath(std::move(assetPath)) {}

IconDisplay::~IconDisplay()
{
    StopLoading();
}

void IconDisplay::Load(Completion onDisplayed)
{
    StopLoading();
    const auto host = Core::ScriptletHost();
    if (!host) {
        Log::Error("[CP] Icons cannot be loaded without the host service.");
        if (onDisplayed) onDisplayed(false);
        return;
    }
    // The routine holds the display weakly, so a running load does not keep it alive. The display
    // must be owned by a shared_ptr, or the routine finds none and never answers.
    loading = host->StartSteplet(LoadRoutine(weak_from_this(), std::string(Utility::FileUtility::FileProtocol) + assetPath,
                                             std::move(onDisplayed)));
}

void IconDisplay::StopLoading()
{
    if (!loading.IsRunning()) return;
    if (const auto host = Core::ScriptletHost()) host->StopSteplet(loading);
    loading = {};
}

const std::shared_ptr<Platform::Texture2D>& IconDisplay::Tex() const
{
    if (!tex) Log::Warning("Texture has not been loaded yet.");
    return tex;
}

Platform::Routine IconDisplay::LoadRoutine(std::weak_ptr<IconDisplay> display, std::string url, Completion done)
{
    // A texture request answers from the next frame on, as the engine's do.
    co_await Platform::NextFrame{};
    auto texture = LoadTextureFile(url);
    const auto live = display.lock();
    if (!live) co_return;
    // A failed load also replaces an earlier picture, with null.
    live->tex = std::move(texture);
    // Cleared before the callback, so a handler may call Load again without stopping the routine
    // it runs in.
    live->loading = {};
    if (done) done(live->tex != nullptr);
}

} // namespace Mirvalen::CrossPromo
