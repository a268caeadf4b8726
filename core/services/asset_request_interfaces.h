// The requests the assets service hands back: IAssetFileDownloadRequest (one file brought into the cache) and
// IAssetRequest with its texture and bundle forms (one resource loaded into memory), plus the texture load settings.
//
//   auto request = Core::Assets()->LoadTexture("logo");
//   request->Finished().Add([](const std::shared_ptr<ITextureRequest>& done) {
//       if (done->IsSuccessful()) Show(done->LoadedTexture()); else Log::Error(done->Error());
//   });
//
// Every request lives on the main thread: its events are raised there and its members are called from there. A
// request finishes once: ProgressUpdated (progress 1) and then Finished are raised one time, after which nothing about
// it changes. Status codes are AssetsRequestStatusCode values (core/assets/assets_request_status_code.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/graphics/texture2d.h"
#include "platform/resources/asset_bundle.h"

namespace Mirvalen::Assets {

enum class AssetRequestState : std::int32_t { Idle = 0, Downloading = 1, Loading = 2 };

// One file download into the cache, or a stand-in for one that was not needed (the file was current) or could not
// start. The callbacks given to StartDownload run on the main thread: the progress callback with the received share
// (0 to 1) as it grows, then exactly one of `succeeded` and `failed`, each with this request.
class IAssetFileDownloadRequest {
public:
    using ProgressCallback = std::function<void(float progress)>;
    using Callback = std::function<void(const std::shared_ptr<IAssetFileDownloadRequest>& request)>;

    virtual ~IAssetFileDownloadRequest() = default;

    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual std::int32_t StatusCode() const = 0;
    virtual void SetStatusCode(std::int32_t code) = 0;
    virtual std::string Error() const = 0;
    // The full path of the stored file (with the extension its content type gave); none for a request that never had
    // a destination.
    virtual std::optional<std::string> DestinationPath() const = 0;
    // The stored file relative to the persistent-data directory, once stored; none otherwise.
    virtual std::optional<std::string> DownloadedFileLocation() const = 0;
    virtual const std::string& FileUrl() const = 0;
    virtual void StartDownload(ProgressCallback progressChangedTo, Callback succeeded, Callback failed) = 0;
    virtual void StartDownload() = 0;
    virtual void CancelDownload() = 0;
};

class IAssetRequest {
public:
    virtual ~IAssetRequest() = default;

    virtual AssetRequestState State() const = 0;
    virtual bool IsDone() const = 0;
    virtual bool IsSuccessful() const = 0;
    virtual const std::string& Error() const = 0;
    virtual void SetError(std::string error) = 0;
    virtual std::int32_t StatusCode() const = 0;
    virtual void SetStatusCode(std::int32_t code) = 0;
    // 0 to 1.
    virtual float Progress() const = 0;
    // Ends a request that is downloading: it finishes at once, unsuccessfully, with 499 "Client closed the request.".
    // Any other request only logs a warning.
    virtual void CancelDownload() = 0;
};

// How a loaded texture is made: the engine's format code (72 unless set), its mip levels (-1: the whole chain) and
// whether its pixels are linear.
struct TextureLoadArgs {
    static constexpr Platform::TextureFormat DefaultFormat{72};

    Platform::TextureFormat Format = DefaultFormat;
    int MipCount = -1;
    bool Linear = false;
};

class ITextureRequest : public virtual IAssetRequest {
public:
    using Event = Platform::Event<const std::shared_ptr<ITextureRequest>&>;

    // The texture once loaded; null before and after a failure.
    virtual std::shared_ptr<Platform::Texture2D> LoadedTexture() const = 0;
    virtual const Assets::TextureLoadArgs& TextureLoadArgs() const = 0;
    // Raised with this request whenever its progress changes.
    virtual Event& ProgressUpdated() = 0;
    // Raised once with this request when it has finished, successfully or not.
    virtual Event& Finished() = 0;
};

class IBundleRequest : public virtual IAssetRequest {
public:
    using Event = Platform::Event<const std::shared_ptr<IBundleRequest>&>;

    // The bundle once loaded; null before, after a failure, and after a load that the framework's stop cut short.
    virtual std::shared_ptr<Platform::AssetBundle> Bundle() const = 0;
    virtual Event& ProgressUpdated() = 0;
    virtual Event& Finished() = 0;
};

} // namespace Mirvalen::Assets
