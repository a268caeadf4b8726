// IAssetsService: the assets service as the rest of the system reaches it (Core::Assets()) — versioned remote files
// kept in the persistent-data cache, loaded as textures or asset bundles from the package, the cache or the assets
// server, and temporary files by URL for modules that fetch their own content (cross-promotion creatives).
//
//   auto assets = Core::Assets();
//   assets->AddDefaultVariant("hd");
//   auto request = assets->LoadTexture("garageBanner", [](const std::shared_ptr<ITextureRequest>& done) { ... });
//   assets->DownloadTemporaryResource(url, 1, {}, [](const auto& file) { Show(*file->DestinationPath()); },
//                                     [](const auto& file) { Log::Error(file->Error()); });
//
// Resources and variants are the identifiers of the "CoreAssets" configuration node. The forms without a variant use
// the resource's selected variant: its default variant when it has no variants, else the first of its variants whose
// identifier is in the default variant list. An unknown resource or variant, or a resource none of whose variants is a
// default one, is an argument error (raised through Exceptions::Throw; when only reported, the call answers as for a
// resource that is not cached, and a load or download fails at once with 400).
//
// Main thread only. Callbacks and request events run on the main thread, in the frame in which the result is known
// (within the call when nothing had to be downloaded); progress callbacks get 0 to 1. Only one download per variant
// runs at a time; a second one fails with 402 (AlreadyDownloading).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/asset_request_interfaces.h"
#include "core/services/core_service.h"

namespace Mirvalen::Assets {

class IAssetsService : public virtual ICoreService {
public:
    using ProgressCallback = IAssetFileDownloadRequest::ProgressCallback;
    using FileCallback = IAssetFileDownloadRequest::Callback;
    using TextureCallback = std::function<void(const std::shared_ptr<ITextureRequest>& request)>;
    using BundleCallback = std::function<void(const std::shared_ptr<IBundleRequest>& request)>;

    // Default variants, in the order added (duplicates kept); emptied when the service stops.
    virtual void AddDefaultVariant(std::string variantIdentifier) = 0;
    virtual const std::vector<std::string>& GetDefaultVariants() const = 0;

    virtual bool IsDownloadingResource(const std::string& resource) = 0;
    virtual bool IsDownloadingResource(const std::string& resource, const std::string& variant) = 0;
    virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource) = 0;
    virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                                     const std::string& variant) = 0;
    virtual void CancelDownload(const std::string& resource) = 0;
    virtual void CancelDownload(const std::string& resource, const std::string& variant) = 0;

    // Whether the package copy or the cached copy has at least the required version.
    virtual bool IsResourceUpToDate(const std::string& resource) = 0;
    virtual bool IsResourceUpToDate(const std::string& resource, const std::string& variant) = 0;
    // Deletes the cached file, its side file and the folders that become empty.
    virtual void DeleteCachedResource(const std::string& resource) = 0;
    virtual void DeleteCachedResource(const std::string& resource, const std::string& variant) = 0;

    // Makes sure the cache holds the required version, downloading it when needed. When nothing has to be downloaded
    // the progress callback gets 1 and `succeeded` runs within the call.
    virtual void DownloadResource(const std::string& resource, ProgressCallback progressChangedTo,
                                  FileCallback succeeded, FileCallback failed) = 0;
    virtual void DownloadResource(const std::string& resource, const std::string& variant,
                                  ProgressCallback progressChangedTo, FileCallback succeeded, FileCallback failed) = 0;
    void DownloadResource(const std::string& resource) { DownloadResource(resource, {}, {}, {}); }
    void DownloadResource(const std::string& resource, const std::string& variant)
    {
        DownloadResource(resource, variant, {}, {}, {});
    }

    // The same for a file named by its URL and a version; a current copy answers within the call, without a request
    // to the network.
    virtual void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                           ProgressCallback progressChangedTo, FileCallback succeeded,
                                           FileCallback failed) = 0;
    virtual bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) = 0;
    virtual void DeleteTemporaryResource(const std::string& url) = 0;

    // The full cache path of the variant, without extension and without checking that anything is there.
    virtual std::string GetCachedResourcePath(const std::string& resource) = 0;
    virtual std::string GetCachedResourcePath(const std::string& resource, const std::string& variant) = 0;
    // The full path of the stored temporary file, when its side file exists.
    virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;

    // `ended` is subscribed to the request's Finished and `progressUpdated` to its ProgressUpdated before the load
    // starts, so they also hear a load that ends within the call.
    virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, TextureCallback ended,
                                                         TextureCallback progressUpdated) = 0;
    virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, const std::string& variant,
                                                         TextureCallback ended, TextureCallback progressUpdated) = 0;
    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, TextureCallback ended = {})
    {
        return LoadTexture(resource, std::move(ended), {});
    }
    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, const std::string& variant,
                                                 TextureCallback ended = {})
    {
        return LoadTexture(resource, variant, std::move(ended), {});
    }

    virtual std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                                  const TextureLoadArgs& loadArgs, TextureCallback ended,
                                                                  TextureCallback progressUpdated) = 0;
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                          TextureCallback ended = {}, TextureCallback progressUpdated = {})
    {
        return LoadTemporaryTexture(url, resourceVersion, TextureLoadArgs{}, std::move(ended), std::move(progressUpdated));
    }
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                          Platform::TextureFormat format, TextureCallback ended = {},
                                                          TextureCallback progressUpdated = {})
    {
        return LoadTemporaryTexture(url, resourceVersion, TextureLoadArgs{.Format = format}, std::move(ended),
                                    std::move(progressUpdated));
    }
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                          Platform::TextureFormat format, int mipCount, bool linear,
                                                          TextureCallback ended = {}, TextureCallback progressUpdated = {})
    {
        return LoadTemporaryTexture(url, resourceVersion, TextureLoadArgs{format, mipCount, linear}, std::move(ended),
                                    std::move(progressUpdated));
    }

    // Bundles: first an engine bundle of the variant's resourceName that is loaded already, then as for textures.
    virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, BundleCallback ended,
                                                       BundleCallback progressUpdated) = 0;
    virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, const std::string& variant,
                                                       BundleCallback ended, BundleCallback progressUpdated) = 0;
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, BundleCallback ended = {})
    {
        return LoadBundle(resource, std::move(ended), {});
    }
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, const std::string& variant,
                                               BundleCallback ended = {})
    {
        return LoadBundle(resource, variant, std::move(ended), {});
    }
    virtual std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                                BundleCallback ended = {},
                                                                BundleCallback progressUpdated = {}) = 0;

    [[deprecated("This method is obsolete. Use IsResourceUpToDate instead.")]] bool IsBundleUpToDate(
        const std::string& resource, const std::string& variant)
    {
        return IsResourceUpToDate(resource, variant);
    }
    [[deprecated("This method is obsolete. Use DeleteCachedResource instead.")]] void DeleteCachedBundle(
        const std::string& resource, const std::string& variant)
    {
        DeleteCachedResource(resource, variant);
    }
    [[deprecated("This method is obsolete. Use DownloadResource instead.")]] void DownloadBundle(
        const std::string& resource, const std::string& variant, ProgressCallback progressChangedTo,
        FileCallback succeeded, FileCallback failed)
    {
        DownloadResource(resource, variant, std::move(progressChangedTo), std::move(succeeded), std::move(failed));
    }
};

} // namespace Mirvalen::Assets
