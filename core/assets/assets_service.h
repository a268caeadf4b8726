// AssetsService: the framework's assets service (Core::Assets()). It reads the "CoreAssets" node at its start, clears
// the cache of files that no configured resource names and of temporary files not read within the retention time, and
// then loads configured resources — in this order: an engine bundle of the variant's name already loaded (bundles
// only), a current copy in the package, a current copy under the cache's older layout (moved to the current path
// first), a current copy in the cache, and finally a download from the assets server — and temporary files by URL.
//
//   auto texture = Core::Assets()->LoadTexture("garageBanner", [](const std::shared_ptr<ITextureRequest>& done) {
//       if (done->IsSuccessful()) Show(done->LoadedTexture());
//   });
//
// See IAssetsService for the contract. Everything a name or URL from the configuration or a server chooses stays
// under "AssetBundles" or "Temp" in the persistent-data directory, and only https (and http on this device's loopback)
// is fetched; a refused name or URL fails its request with 400. A stop cancels every running download of a variant
// (each such request finishes once, with 499) and ends bundle loads in progress. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assets/asset_request.h"
#include "core/assets/assets_config_node.h"
#include "core/services/assets_service_interface.h"
#include "core/services/core_service.h"

namespace Mirvalen::Assets {

class AssetsService : public CoreService,
                      public virtual IAssetsService,
                      public std::enable_shared_from_this<AssetsService> {
public:
    using IAssetsService::DownloadResource;
    using IAssetsService::LoadBundle;
    using IAssetsService::LoadTemporaryTexture;
    using IAssetsService::LoadTexture;

    void AddDefaultVariant(std::string variantIdentifier) override;
    const std::vector<std::string>& GetDefaultVariants() const override { return defaultVariants; }

    bool IsDownloadingResource(const std::string& resource) override;
    bool IsDownloadingResource(const std::string& resource, const std::string& variant) override;
    std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource) override;
    std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resource,
                                                             const std::string& variant) override;
    void CancelDownload(const std::string& resource) override;
    void CancelDownload(const std::string& resource, const std::string& variant) override;

    bool IsResourceUpToDate(const std::string& resource) override;
    bool IsResourceUpToDate(const std::string& resource, const std::string& variant) override;
    void DeleteCachedResource(const std::string& resource) override;
    void DeleteCachedResource(const std::string& resource, const std::string& variant) override;

    void DownloadResource(const std::string& resource, ProgressCallback progressChangedTo, FileCallback succeeded,
                          FileCallback failed) override;
    void DownloadResource(const std::string& resource, const std::string& variant, ProgressCallback progressChangedTo,
                          FileCallback succeeded, FileCallback failed) override;
    void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                   ProgressCallback progressChangedTo, FileCallback succeeded,
                                   FileCallback failed) override;
    bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) override;
    void DeleteTemporaryResource(const std::string& url) override;

    std::string GetCachedResourcePath(const std::string& resource) override;
    std::string GetCachedResourcePath(const std::string& resource, const std::string& variant) override;
    std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;

    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, TextureCallback ended,
                                                 TextureCallback progressUpdated) override;
    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resource, const std::string& variant,
                                                 TextureCallback ended, TextureCallback progressUpdated) override;
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url, std::uint32_t resourceVersion,
                                                          const TextureLoadArgs& loadArgs, TextureCallback ended,
                                                          TextureCallback progressUpdated) override;
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, BundleCallback ended,
                                               BundleCallback progressUpdated) override;
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resource, const std::string& variant,
                                               BundleCallback ended, BundleCallback progressUpdated) override;
    std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                        BundleCallback ended, BundleCallback progressUpdated) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    // A configured variant as one call sees it; the pointers are into the node and valid for that call only.
    struct Selected {
        const AssetsResource* resource = nullptr;
        const AssetsResourceVariant* variant = nullptr;
        std::string cachePath;  // its checked cache path
    };
    using Key = std::pair<std::string, std::string>;  // resource and variant identifiers

    // The resource's selected variant, or the named one; none (after raising the argument error) when there is none.
    std::optional<Selected> Select(const std::string& resource, const std::string* variant);
    static Key KeyOf(const Selected& selected);
    bool IsPackageCopyCurrent(const AssetsResourceVariant& variant) const;
    bool IsUpToDate(const Selected& selected) const;
    // The variant's own server when it names one, else the node's.
    std::string ServerUrl(const AssetsResourceVariant& variant) const;
    // The download URL of the variant; none, after logging why, when it cannot be built or is not allowed.
    std::optional<std::string> DownloadUrl(const AssetsResourceVariant& variant) const;
    // The same for a request that only names the URL (nothing is fetched): empty when there is none.
    std::string KnownUrl(const AssetsResourceVariant& variant) const;
    // Moves a current copy found under the older layout to the current path; answers whether one is there now.
    bool MoveFromOlderLayout(const Selected& selected, const std::string& label);
    int Timeout() const;
    void DownloadSelected(const std::optional<Selected>& selected, ProgressCallback progressChangedTo,
                          FileCallback succeeded, FileCallback failed);

    template <typename Request>
    void LoadConfigured(const std::shared_ptr<Request>& request, const std::optional<Selected>& selected);
    template <typename Request>
    void LoadTemporary(const std::shared_ptr<Request>& request, const std::string& url, std::uint32_t version);
    // Downloads `url` into the cache entry `savePath` and then loads it into `request`; `key` names the variant whose
    // download this is, if any.
    template <typename Request>
    void DownloadAndLoad(const std::shared_ptr<Request>& request, const std::string& url, const std::string& savePath,
                         std::uint32_t version, std::optional<Key> key);
    template <typename Request>
    void LoadFromCache(const std::shared_ptr<Request>& request, const std::string& basePath);
    void ClearDownloadRequest(const Key& key, const std::shared_ptr<AssetRequest>& request);
    void TrackBundleLoad(const std::shared_ptr<BundleRequest>& request);

    std::shared_ptr<AssetsConfigNode> configNode;
    std::vector<std::string> defaultVariants;
    // The variants' running downloads (a variant's DownloadRequest), by resource and variant identifier. Kept here
    // rather than in the node's records, which a live patch of the configuration may replace.
    std::map<Key, std::shared_ptr<AssetRequest>> downloadRequests;
    std::vector<std::weak_ptr<BundleRequest>> bundleLoads;
};

// The former name of the service's type. AssetsModule is obsolete. Use AssetsService instead.
class AssetsModule : public AssetsService {};

} // namespace Mirvalen::Assets
