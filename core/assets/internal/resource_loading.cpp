/*
 * Turns a stored file into a loaded texture or bundle and ends the request with a status code
 * either way. A texture is read and decoded within the call. A bundle load starts in the engine,
 * is recorded on the request and is then followed by a coroutine on the host service, one check
 * per frame. AbortBundleLoad can end the request between two checks, so the code that runs after a
 * wait asks IsDone before it finishes anything.
 */
#include "core/assets/internal/resource_loading.h"

#include <optional>
#include <vector>

#include "core/assets/assets_request_status_code.h"
#include "core/files/file_utility.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/services/scriptlet_host_service_interface.h"

namespace Mirvalen::Assets::Internal {

namespace {

using Utility::FileUtility;
using Utility::TargetDirectory;

constexpr const char* TextureLoadFailure = "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.";
constexpr const char* BundleLoadFailure =
    "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.";
constexpr const char* BundleLoadCutShort = "The asset bundle load was cut short: the framework is shutting down.";

std::optional<std::vector<std::uint8_t>> ReadBytes(const ResourceLocation& location)
{
    return FileUtility::ReadBinaryFile(location.path,
                                       location.inPackage ? TargetDirectory::StreamingAssets : TargetDirectory::Global);
}

// Code, error text and idle state are set before Finish, so the request already describes its
// failure at the moment it ends.
void Fail(AssetRequest& request, std::int32_t code, const char* text)
{
    request.SetStatusCode(code);
    request.SetError(text);
    request.SetState(AssetRequestState::Idle);
    request.Finish(false);
}

// Lets go of the engine's load first, on success and failure alike, so a finished request no
// longer refers to it. A null bundle is how a failed load arrives here.
void FinishBundleLoad(BundleRequest& request, const std::shared_ptr<Platform::AssetBundle>& bundle)
{
    request.SetLoading(nullptr);
    if (!bundle) {
        Fail(request, AssetsRequestStatusCode::ResourceLoadFailed, BundleLoadFailure);
        return;
    }
    request.SetBundle(bundle);
    request.SetStatusCode(AssetsRequestStatusCode::Success);
    request.Finish(true);
}

// Follows the engine's load pass by pass. Parameters by value: they must outlive every suspension.
Platform::Routine FollowBundleLoad(std::shared_ptr<BundleRequest> request,
                                   std::shared_ptr<Platform::AssetBundleCreateRequest> load)
{
    while (!request->IsDone() && load->KeepWaiting()) {
        request->SetProgress(load->Progress());
        co_await Platform::NextFrame{};
        // Checked straight after the wait, before the load is touched again: shutdown may have
        // begun while the coroutine was suspended.
        if (Core::IsDeinitializing()) {
            AbortBundleLoad(*request);
            co_return;
        }
    }
    if (!request->IsDone()) FinishBundleLoad(*request, load->Bundle());
}

} // namespace

void LoadResourceFromFile(const std::shared_ptr<TextureRequest>& request, const ResourceLocation& location)
{
    request->SetState(AssetRequestState::Loading);
    const auto bytes = ReadBytes(location);
    if (!bytes) {
        Log::WarningFormat("Resource \"{0}\" is read as null, please check if file exist.", location.path);
        Fail(*request, AssetsRequestStatusCode::ResourceLoadFailed, TextureLoadFailure);
        return;
    }
    const TextureLoadArgs& args = request->TextureLoadArgs();
    if (!Platform::Texture2D::SupportsFormat(args.Format)) {
        Log::WarningFormat("Current platform does not support this format {0}. The texture will be decompressed.",
                           static_cast<int>(args.Format));
    }
    auto texture = std::make_shared<Platform::Texture2D>(4, 4, args.Format, args.MipCount, args.Linear);
    std::string reason;
    if (!texture->LoadImage(*bytes, &reason)) {
        // A file that is not a whole image (cut short, or of another kind) fails the request; it never crashes it.
        Log::WarningFormat("Resource \"{0}\" is not a PNG or JPEG image that can be decoded: {1}.", location.path,
                           reason);
        Fail(*request, AssetsRequestStatusCode::ResourceLoadFailed, TextureLoadFailure);
        return;
    }
    request->SetLoadedTexture(std::move(texture));
    Log::InfoFormat("Loaded Texture from path {0}.", location.path);
    request->SetStatusCode(AssetsRequestStatusCode::Success);
    request->Finish(true);
}

// Runs the same decoder as the real load on a texture that is thrown away, so a file can be tested
// without a request. An image that cannot be decoded gives the decoder's own reason.
std::optional<std::string> CheckTextureFile(const std::string& fullPath)
{
    const auto bytes = FileUtility::ReadBinaryFile(fullPath, TargetDirectory::Global);
    if (!bytes) return "the file cannot be read";
    Platform::Texture2D probe(1, 1);
    std::string reason;
    if (!probe.LoadImage(*bytes, &reason)) return reason;
    return std::nullopt;
}

void LoadResourceFromFile(const std::shared_ptr<BundleRequest>& request, const ResourceLocation& location)
{
    request->SetState(AssetRequestState::Loading);
    std::shared_ptr<Platform::AssetBundleCreateRequest> load;
    // A packaged bundle is read into memory first and its bytes are moved into the load; a bundle
    // with a full path is opened by the engine itself.
    if (location.inPackage) {
        auto bytes = ReadBytes(location);
        if (!bytes) {
            Fail(*request, AssetsRequestStatusCode::ResourceLoadFailed, BundleLoadFailure);
            return;
        }
        load = Platform::AssetBundle::LoadFromMemoryAsync(std::move(*bytes));
    } else {
        load = Platform::AssetBundle::LoadFromFileAsync(location.path);
    }
    const auto host = Core::ScriptletHost();
    if (!host) {
        Fail(*request, AssetsRequestStatusCode::ResourceLoadFailed, BundleLoadFailure);
        return;
    }
    request->SetLoading(load);
    // The first pass may already run inside this call and finish the request, which is why IsDone
    // is asked before the steplet's own state.
    const auto steplet = host->StartSteplet(FollowBundleLoad(request, load));
    // A host that is not running starts nothing; the request must still end.
    if (!request->IsDone() && !steplet.IsRunning()) {
        request->SetLoading(nullptr);
        Fail(*request, AssetsRequestStatusCode::ResourceLoadFailed, BundleLoadFailure);
    }
}

void AbortBundleLoad(BundleRequest& request)
{
    // A request that has already ended is left as it is, so a late or repeated abort does not
    // finish it twice.
    if (request.IsDone()) return;
    // The bundle is reached through the load, so it is unloaded before the load is let go.
    if (const auto& load = request.Loading(); load && load->Bundle()) load->Bundle()->Unload();
    request.SetLoading(nullptr);
    request.SetBundle(nullptr);
    request.SetProgress(0.0f);
    Fail(request, AssetsRequestStatusCode::ResourceLoadFailed, BundleLoadCutShort);
}

} // namespace Mirvalen::Assets::Internal
