/*
 * Turns a resource name, or a name and variant, into a checked selection and then answers from the
 * nearest current copy or starts a download. Select is the gate for configured resources: it finds
 * the variant and its cache path, and the public overloads work on its result. Downloads of
 * configured variants share the downloadRequests map, which allows one running download per
 * variant whether a plain download or a load started it; temporary files go by URL and stay out of
 * that map. OnInitialize must run first, since it supplies the configuration node, and
 * OnDeinitialize empties the map and ends what is still running. Download callbacks hold the
 * service weakly, so a late end finds either a live service or nothing to clean up.
 */
#include "core/assets/assets_service.h"

#include <algorithm>
#include <chrono>

#include "core/assets/asset_file_download_request.h"
#include "core/assets/assets_request_status_code.h"
#include "core/assets/assets_utility.h"
#include "core/assets/cache.h"
#include "core/assets/internal/cache_cleanup.h"
#include "core/assets/internal/resource_loading.h"
#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/files/file_utility.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/string_format.h"
#include "platform/main_thread.h"

namespace Mirvalen::Assets {

namespace {

using Utility::FileUtility;
using Utility::TargetDirectory;

constexpr const char* AnotherRequestDownloading =
    "Another request is already downloading the resource variant. Check if any request is downloading the variant "
    "before starting the download. ";

// The leading space lets the result follow a quoted resource name directly in a log format:
// variant "hd" of "banner" reads `"banner" variant "hd"`, while a variant without an identifier
// adds nothing.
std::string Label(const AssetsResourceVariant& variant)
{
    return variant.identifier.empty() ? std::string() : Utility::Format(" variant \"{0}\"", variant.identifier);
}

// An empty result means that no global path could be formed; DownloadTemporaryResource tests for
// exactly that before it starts a download.
std::string FullPath(const std::string& relativePath)
{
    return FileUtility::GetGlobalPathToFile(relativePath, TargetDirectory::PersistentDataPath).value_or(std::string());
}

// A request that fails before anything was tried: the configuration cannot name what it asks for.
void FailAtOnce(AssetRequest& request, std::int32_t code, std::string text)
{
    // Code, error and state are set before Finish, so that a handler run by the finish reads the
    // final values.
    request.SetStatusCode(code);
    request.SetError(std::move(text));
    request.SetState(AssetRequestState::Idle);
    request.Finish(false);
}

std::string InvalidVariantText()
{
    // The message is dereferenced without a check, so BadWebRequest must keep an entry among the
    // status messages.
    return std::string(*AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::BadWebRequest));
}

void Call(const IAssetsService::ProgressCallback& callback, float progress)
{
    // Callbacks are optional throughout the service; these two overloads are where an empty one is
    // skipped, since invoking an empty std::function would throw.
    if (callback) callback(progress);
}

void Call(const IAssetsService::FileCallback& callback, const std::shared_ptr<IAssetFileDownloadRequest>& request)
{
    if (callback) callback(request);
}

// A file request for an entry that needs no download, finished as successful: it names the stored file.
std::shared_ptr<AssetFileDownloadRequest> AlreadyStored(const std::string& url, const std::string& storedPath,
                                                        std::uint32_t version, int timeout)
{
    auto file = AssetFileDownloadRequest::Create(url, storedPath, version, timeout);
    // Finalizing here gives the caller a completed request object without StartDownload being
    // called, so a success callback gets the same kind of object as after a real download.
    file->FinalizeWithoutDownload(true, AssetsRequestStatusCode::Success);
    return file;
}

// A new request with the caller's handlers subscribed before anything can finish it.
template <typename Request, typename Callback, typename... Args>
std::shared_ptr<Request> NewRequest(Callback ended, Callback progressUpdated, Args&&... args)
{
    auto request = std::make_shared<Request>(std::forward<Args>(args)...);
    // Subscribing has to come before the request reaches a load method, because a load can finish
    // it before returning, for example on a bad name or a bundle already in memory. Handlers added
    // after that would miss the end.
    if (ended) request->Finished().Add(std::move(ended));
    if (progressUpdated) request->ProgressUpdated().Add(std::move(progressUpdated));
    return request;
}

} // namespace

// ---- selection and checks ----

std::optional<AssetsService::Selected> AssetsService::Select(const std::string& resourceId, const std::string* variantId)
{
    // A null variantId asks for the resource's default choice; a non-null one must match a variant
    // by name. Without a configuration node a resource counts as not found, so calls made before
    // the start or after the stop end in the argument error below.
    const AssetsResource* resource = configNode ? configNode->FindResource(resourceId) : nullptr;
    if (!resource) {
        Exceptions::Throw(ArgumentException(
            Utility::Format("Could not find resource named \"{0}\" in Assets config.", resourceId)));
        // The code does not count on Throw leaving the function: the empty result lets callers
        // carry on to their own failure path.
        return std::nullopt;
    }
    const AssetsResourceVariant* variant = nullptr;
    if (variantId) {
        variant = resource->FindVariant(*variantId);
        if (!variant) {
            Exceptions::Throw(ArgumentException(Utility::Format(
                "Variant with identifier \"{0}\" does not exist in \"{1}\" resource.", *variantId, resourceId)));
            return std::nullopt;
        }
    } else if (!resource->HasVariants()) {
        variant = &resource->defaultVariant;
    } else {
        // The resource's own variant order decides, not the order in which defaults were added.
        // With defaults "hd", "sd" and a resource listing "sd", "hd", the loop stops at "sd".
        for (const auto& candidate : resource->variants) {
            if (std::find(defaultVariants.begin(), defaultVariants.end(), candidate.identifier) !=
                defaultVariants.end()) {
                variant = &candidate;
                break;
            }
        }
        if (!variant) {
            Exceptions::Throw(ArgumentException(
                "Resource with identifier \"" + resourceId +
                "\" contains at least one variant. None from default variants were found. Use GetVariant with "
                "variantName instead."));
            return std::nullopt;
        }
    }
    // The identifiers become parts of a cache path, so both are checked before GetVariantCachePath
    // is called. An empty variant identifier is accepted because a resource without variants uses
    // its default variant, which may have none.
    const bool safe = AssetsUtility::IsSafeRelativePath(resource->identifier) &&
                      (variant->identifier.empty() || AssetsUtility::IsSafeRelativePath(variant->identifier));
    if (!safe) {
        Log::ErrorFormat("Refused resource \"{0}\"{1}: its identifiers would leave the assets cache.",
                         resource->identifier, Label(*variant));
        return std::nullopt;
    }
    // The pointers refer to objects owned by configNode, so a Selected must not be kept past the
    // call; the download callbacks capture the Key, which holds copies of the identifiers,
    // instead.
    return Selected{resource, variant, AssetsUtility::GetVariantCachePath(resource->identifier, variant->identifier)};
}

AssetsService::Key AssetsService::KeyOf(const Selected& selected)
{
    return {selected.resource->identifier, selected.variant->identifier};
}

bool AssetsService::IsPackageCopyCurrent(const AssetsResourceVariant& variant) const
{
    // A newer package copy is accepted too: with version 2 required, packaged versions 2 and 3
    // pass and version 1 does not. The file itself is looked up last, after the version and the
    // path have passed.
    if (variant.streamingAssetsPath.empty() || variant.versionInStreamingAssets < variant.requiredVersion) return false;
    if (!AssetsUtility::IsSafeRelativePath(variant.streamingAssetsPath)) {
        Log::ErrorFormat("Refused the package path \"{0}\": it would leave the package.", variant.streamingAssetsPath);
        return false;
    }
    return FileUtility::FileExists(variant.streamingAssetsPath, TargetDirectory::StreamingAssets);
}

bool AssetsService::IsUpToDate(const Selected& selected) const
{
    // The package is asked first, so a current packaged copy makes the state of the cache
    // irrelevant. The older cache layout is not considered here; only MoveFromOlderLayout looks
    // there.
    return IsPackageCopyCurrent(*selected.variant) ||
           Cache::IsCachedVersionUpToDate(selected.cachePath, selected.variant->requiredVersion);
}

std::string AssetsService::ServerUrl(const AssetsResourceVariant& variant) const
{
    // A variant's own server replaces the shared one as a whole; the two are not combined.
    if (!variant.customServerConfig.url.empty()) return variant.customServerConfig.url;
    return configNode ? configNode->serverConfig.url : std::string();
}

std::optional<std::string> AssetsService::DownloadUrl(const AssetsResourceVariant& variant) const
{
    const std::string server = ServerUrl(variant);
    if (server.empty()) {
        // A missing server is raised as an argument error, while a refused path below is only
        // logged. Callers see an empty result in both cases if the error does not unwind.
        Exceptions::Throw(ArgumentException("Server url cannot be empty."));
        return std::nullopt;
    }
    // A ".." in the path would take the request to another place on the server than the assets.
    if (!AssetsUtility::IsSafeRelativePath(variant.serverRelativePath)) {
        Log::ErrorFormat("Refused the server path \"{0}\": it would leave the assets on the server.",
                         variant.serverRelativePath);
        return std::nullopt;
    }
    return AssetsUtility::CombineUrl(server, variant.serverRelativePath);
}

std::string AssetsService::KnownUrl(const AssetsResourceVariant& variant) const
{
    const std::string server = ServerUrl(variant);
    // Returns empty quietly where DownloadUrl would raise or log, because its callers have already
    // settled the outcome and use the URL only to describe the request.
    if (server.empty() || !AssetsUtility::IsSafeRelativePath(variant.serverRelativePath)) return {};
    return AssetsUtility::CombineUrl(server, variant.serverRelativePath);
}

bool AssetsService::MoveFromOlderLayout(const Selected& selected, const std::string& label)
{
    const AssetsResourceVariant& variant = *selected.variant;
    if (!AssetsUtility::IsSafeRelativePath(variant.serverRelativePath)) return false;
    // The older layout derived the cache path from the server path instead of the identifiers, so
    // the old location can be computed only when the server path passes the check above.
    const std::string olderPath = AssetsUtility::GetFilePathInCache(variant.serverRelativePath);
    // A stale old copy is left where it is; moving it would not spare the download.
    if (!Cache::IsCachedVersionUpToDate(olderPath, variant.requiredVersion)) return false;
    // Both layouts can yield the same path. The current copy is then already in place, and true is
    // returned without moving an entry onto itself.
    if (olderPath == selected.cachePath) return true;
    Log::InfoFormat("Moving resource \"{0}\"{1} to the new path...", selected.resource->identifier, label);
    return Cache::MoveEntry(olderPath, selected.cachePath);
}

// The fallback keeps URL-based calls working with a timeout when there is no configuration node,
// as after OnDeinitialize.
int AssetsService::Timeout() const { return configNode ? configNode->timeout : AssetsConfigNode::DefaultTimeout; }

void AssetsService::ClearDownloadRequest(const Key& key, const std::shared_ptr<AssetRequest>& request)
{
    auto found = downloadRequests.find(key);
    // The entry is erased only if it still holds this very request. After a stop and a new start,
    // the late end of an old download could otherwise remove a newer download registered under the
    // same key.
    if (found != downloadRequests.end() && found->second == request) downloadRequests.erase(found);
}

void AssetsService::TrackBundleLoad(const std::shared_ptr<BundleRequest>& request)
{
    // Loads whose requests have been released are dropped each time a new one is tracked, which
    // keeps the list from growing without a separate cleanup. The weak pointers mean that tracking
    // does not extend a request's life.
    std::erase_if(bundleLoads, [](const std::weak_ptr<BundleRequest>& load) { return load.expired(); });
    // A load that finished within the call has nothing left to abort, so it is not recorded.
    if (!request->IsDone()) bundleLoads.push_back(request);
}

// ---- start and stop ----

void AssetsService::OnInitialize()
{
    const auto config = Core::Config();
    configNode = config ? config->GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::ConfigKey) : nullptr;
    // A default node stands in for absent configuration, so the cleanup below can dereference it
    // and lookups simply find no resource.
    if (!configNode) configNode = std::make_shared<AssetsConfigNode>();
    defaultVariants.clear();
    // The cleanup comes after the node is settled because it takes the configured resources from
    // it; the current time is what the age of temporary files is measured against.
    Internal::ClearCache(*configNode, std::chrono::system_clock::now());
}

void AssetsService::OnDeinitialize()
{
    defaultVariants.clear();
    // Each cancel finishes its request (499) at once; the download's own end, later, finds it done.
    auto running = std::exchange(downloadRequests, {});
    for (auto& [key, request] : running) request->CancelDownload();
    // The host stops its steplets after this service: a bundle load must end now or never.
    for (const auto& load : std::exchange(bundleLoads, {})) {
        // A load whose request nobody holds any more fails to lock and is skipped.
        if (auto request = load.lock()) Internal::AbortBundleLoad(*request);
    }
    // From here on Select finds no resource, so later calls by name fail rather than read a stale
    // configuration.
    configNode.reset();
}

// ---- default variants and running downloads ----

void AssetsService::AddDefaultVariant(std::string variantIdentifier)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::AddDefaultVariant");
    // Duplicates are kept but do not change which variant Select picks. The list is cleared at
    // both start and stop, so defaults have to be added after the service has been initialized.
    defaultVariants.push_back(std::move(variantIdentifier));
}

bool AssetsService::IsDownloadingResource(const std::string& resource)
{
    // The question goes through Select, so an unknown name raises its argument error instead of
    // just answering false.
    return GetCurrentDownloadRequest(resource) != nullptr;
}

bool AssetsService::IsDownloadingResource(const std::string& resource, const std::string& variant)
{
    return GetCurrentDownloadRequest(resource, variant) != nullptr;
}

std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::GetCurrentDownloadRequest");
    const auto selected = Select(resource, nullptr);
    if (!selected) return nullptr;
    // The key comes from the selected variant, so the result depends on the default variants at
    // this moment: adding another default while a download runs can make this overload look for a
    // different variant.
    auto found = downloadRequests.find(KeyOf(*selected));
    return found == downloadRequests.end() ? nullptr : found->second;
}

std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resource,
                                                                        const std::string& variant)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::GetCurrentDownloadRequest");
    const auto selected = Select(resource, &variant);
    if (!selected) return nullptr;
    auto found = downloadRequests.find(KeyOf(*selected));
    // Null covers both a failed selection and a variant with no download registered; the request
    // returned may also belong to a load that is still fetching its file.
    return found == downloadRequests.end() ? nullptr : found->second;
}

void AssetsService::CancelDownload(const std::string& resource)
{
    // With nothing running this does nothing. A cancelled request is not erased here; its map
    // entry goes when the download's own callback arrives.
    if (auto request = GetCurrentDownloadRequest(resource)) request->CancelDownload();
}

void AssetsService::CancelDownload(const std::string& resource, const std::string& variant)
{
    if (auto request = GetCurrentDownloadRequest(resource, variant)) request->CancelDownload();
}

// ---- cache of configured resources ----

bool AssetsService::IsResourceUpToDate(const std::string& resource)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::IsResourceUpToDate");
    const auto selected = Select(resource, nullptr);
    // A current copy still under the older layout counts as out of date here until a download or
    // load call moves it.
    return selected && IsUpToDate(*selected);
}

bool AssetsService::IsResourceUpToDate(const std::string& resource, const std::string& variant)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::IsResourceUpToDate");
    const auto selected = Select(resource, &variant);
    return selected && IsUpToDate(*selected);
}

void AssetsService::DeleteCachedResource(const std::string& resource)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DeleteCachedResource");
    if (const auto selected = Select(resource, nullptr)) {
        // The stored name can differ from the base cache path, so the recorded name is used when
        // there is one and the base path otherwise. The package is not touched: a variant with a
        // current packaged copy still counts as up to date after this.
        Cache::DeleteFile(Cache::GetStoredFilePath(selected->cachePath).value_or(selected->cachePath), true);
    }
}

void AssetsService::DeleteCachedResource(const std::string& resource, const std::string& variant)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DeleteCachedResource");
    if (const auto selected = Select(resource, &variant)) {
        Cache::DeleteFile(Cache::GetStoredFilePath(selected->cachePath).value_or(selected->cachePath), true);
    }
}

std::string AssetsService::GetCachedResourcePath(const std::string& resource)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::GetCachedResourcePath");
    const auto selected = Select(resource, nullptr);
    // The path is derived from the identifiers alone, with no look at the disk, so a non-empty
    // answer does not mean that the file exists.
    return selected ? FullPath(selected->cachePath) : std::string();
}

std::string AssetsService::GetCachedResourcePath(const std::string& resource, const std::string& variant)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::GetCachedResourcePath");
    const auto selected = Select(resource, &variant);
    return selected ? FullPath(selected->cachePath) : std::string();
}

// ---- downloads ----

void AssetsService::DownloadResource(const std::string& resource, ProgressCallback progressChangedTo,
                                     FileCallback succeeded, FileCallback failed)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DownloadResource");
    DownloadSelected(Select(resource, nullptr), std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

void AssetsService::DownloadResource(const std::string& resource, const std::string& variant,
                                     ProgressCallback progressChangedTo, FileCallback succeeded, FileCallback failed)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DownloadResource");
    DownloadSelected(Select(resource, &variant), std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

void AssetsService::DownloadSelected(const std::optional<Selected>& selected, ProgressCallback progressChangedTo,
                                     FileCallback succeeded, FileCallback failed)
{
    // Captures the callbacks by reference and must therefore be used only before they are moved
    // into the download handlers further down. It reports full progress before the failure, so
    // that a progress display does not hang at a partial value.
    auto failWith = [&](const std::shared_ptr<IAssetFileDownloadRequest>& file) {
        Call(progressChangedTo, 1.0f);
        Call(failed, file);
    };
    if (!selected) {
        failWith(std::make_shared<FailedProcessingAssetFileDownloadRequest>("", AssetsRequestStatusCode::BadWebRequest));
        return;
    }
    const AssetsResourceVariant& variant = *selected->variant;
    const std::string label = Label(variant);
    // The order matters: the move has a side effect on the cache and is tried only when neither
    // the package nor the current path has what is required. If it succeeds, the call ends as
    // already stored.
    if (IsUpToDate(*selected) || MoveFromOlderLayout(*selected, label)) {
        Call(progressChangedTo, 1.0f);
        Call(succeeded, AlreadyStored(KnownUrl(variant),
                                      Cache::GetStoredFilePath(selected->cachePath).value_or(selected->cachePath),
                                      variant.requiredVersion, Timeout()));
        return;
    }
    const Key key = KeyOf(*selected);
    // A second call does not join the running download; it fails with AlreadyDownloading. Loads
    // register in the same map, so a texture or bundle being fetched blocks this call as well.
    if (downloadRequests.contains(key)) {
        auto refused = AssetFileDownloadRequest::Create(KnownUrl(variant), selected->cachePath, variant.requiredVersion,
                                                        Timeout());
        refused->FinalizeWithoutDownload(false, AssetsRequestStatusCode::AlreadyDownloading);
        failWith(refused);
        return;
    }
    const auto url = DownloadUrl(variant);
    if (!url) {
        failWith(std::make_shared<FailedProcessingAssetFileDownloadRequest>("", AssetsRequestStatusCode::BadWebRequest));
        return;
    }
    auto request = std::make_shared<AssetRequest>();
    request->SetState(AssetRequestState::Downloading);
    // Registered before StartDownload, so that a download ending immediately finds its entry and
    // removes it. Adding it afterwards would leave a finished request blocking the variant.
    downloadRequests[key] = request;
    auto file = AssetFileDownloadRequest::Create(*url, selected->cachePath, variant.requiredVersion, Timeout());
    request->SetFileDownloadRequest(file);
    // The callbacks may outlive the service, so they lock this pointer before touching the map.
    // That requires the service to be owned by a shared_ptr; otherwise the lock fails and the
    // entry is not removed.
    std::weak_ptr<AssetsService> service = weak_from_this();
    auto onProgress = [request, progressChangedTo = std::move(progressChangedTo)](float progress) {
        // A cancelled request is already done and keeps its last progress, while the caller's own
        // progress callback is still served.
        if (!request->IsDone()) request->SetProgress(progress);
        Call(progressChangedTo, progress);
    };
    auto onSucceeded = [request, service, key, succeeded = std::move(succeeded)](
                           const std::shared_ptr<IAssetFileDownloadRequest>& done) {
        // Cancelling may have finished the request before the file's end arrives. The check keeps
        // it from finishing twice or having its cancel status overwritten.
        if (!request->IsDone()) {
            request->SetStatusCode(AssetsRequestStatusCode::Success);
            request->Finish(true);
        }
        // The entry is removed before the caller's callback runs, so that callback can start the
        // same variant again without being refused.
        if (auto self = service.lock()) self->ClearDownloadRequest(key, request);
        Call(succeeded, done);
    };
    auto onFailed = [request, service, key, failed = std::move(failed)](
                        const std::shared_ptr<IAssetFileDownloadRequest>& done) {
        if (!request->IsDone()) {
            // The request takes error and code from the file request, so someone who got it
            // through GetCurrentDownloadRequest sees the same reason as the failure callback.
            request->SetError(done->Error());
            request->SetStatusCode(done->StatusCode());
            request->SetState(AssetRequestState::Idle);
            request->Finish(false);
        }
        if (auto self = service.lock()) self->ClearDownloadRequest(key, request);
        Call(failed, done);
    };
    Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", selected->resource->identifier, label);
    file->StartDownload(std::move(onProgress), std::move(onSucceeded), std::move(onFailed));
}

void AssetsService::DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, FileCallback succeeded,
                                              FileCallback failed)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DownloadTemporaryResource");
    // Like failWith in DownloadSelected, this refers to the callbacks and is valid only until they
    // are moved into StartDownload at the end.
    auto failWithoutDownload = [&] {
        Call(progressChangedTo, 1.0f);
        Call(failed, std::make_shared<FailedProcessingAssetFileDownloadRequest>(url));
    };
    if (url.empty()) {
        Log::ErrorFormat("Invalid url `{0}`.", url);
        failWithoutDownload();
        return;
    }
    const auto lookup = Cache::GetCachedFilePathForUrl(url, resourceVersion);
    if (lookup.upToDate) {
        Call(progressChangedTo, 1.0f);
        // The path is dereferenced directly, which relies on an up-to-date lookup carrying one.
        Call(succeeded, AlreadyStored(url, *lookup.path, resourceVersion, Timeout()));
        return;
    }
    // Always the base path: the stored extension is added again by the content type once the file is whole.
    const std::string basePath = AssetsUtility::GetTemporaryFileBasePath(url);
    if (FullPath(basePath).empty()) {
        Log::WarningFormat("Cache processing failed `{0}`. This will result in a failed request.", url);
        failWithoutDownload();
        return;
    }
    Log::InfoFormat("Downloading resource \"{0}\" from remote server...", url);
    // The file request is not entered in downloadRequests, so the cancel and query methods do not
    // see it and a second call for the same URL is not refused here.
    AssetFileDownloadRequest::Create(url, basePath, resourceVersion, Timeout())
        ->StartDownload(std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::IsTemporaryResourceUpToDate");
    return Cache::GetCachedFilePathForUrl(url, resourceVersion).upToDate;
}

void AssetsService::DeleteTemporaryResource(const std::string& url)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::DeleteTemporaryResource");
    const std::string basePath = AssetsUtility::GetTemporaryFileBasePath(url);
    // Asks the cache for the name with its extension first; the base path serves when no stored
    // file is known for the URL.
    Cache::DeleteFile(Cache::GetStoredFilePath(basePath).value_or(basePath), true);
}

std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::GetCachedTemporaryResourcePath");
    const std::string basePath = AssetsUtility::GetTemporaryFileBasePath(url);
    const auto read = Cache::ReadMetadata(basePath);
    if (read.state != Cache::MetadataState::Read) return std::nullopt;
    // The base path and the extension recorded in the metadata give the name: "x" with ".png"
    // gives "x.png". No version is compared, so an outdated file's path is returned too, and
    // unreadable metadata gives no path at all.
    return FullPath(basePath + read.metadata.fileExtension);
}

// ---- loads ----

template <typename Request>
void AssetsService::LoadFromCache(const std::shared_ptr<Request>& request, const std::string& basePath)
{
    // Callers have already found the entry current; this step only recovers its actual file name,
    // extension included.
    const auto stored = Cache::GetStoredFilePath(basePath);
    Internal::LoadResourceFromFile(request, {FullPath(stored.value_or(basePath)), false});
    // Only bundle loads are tracked, since they are what OnDeinitialize has to abort; for textures
    // this line compiles to nothing.
    if constexpr (std::is_same_v<Request, BundleRequest>) TrackBundleLoad(request);
}

template <typename Request>
void AssetsService::DownloadAndLoad(const std::shared_ptr<Request>& request, const std::string& url,
                                    const std::string& savePath, std::uint32_t version, std::optional<Key> key)
{
    request->SetState(AssetRequestState::Downloading);
    // A key is given for configured variants and absent for temporary files, which therefore stay
    // outside the one-download-per-variant rule.
    if (key) downloadRequests[*key] = request;
    auto file = AssetFileDownloadRequest::Create(url, savePath, version, Timeout());
    // A texture that does not decode must not replace the copy that is stored.
    if constexpr (std::is_same_v<Request, TextureRequest>) file->SetCheck(&Internal::CheckTextureFile);
    request->SetFileDownloadRequest(file);
    std::weak_ptr<AssetsService> service = weak_from_this();
    // Shared by both endings below. Without a key, or once the service is gone, it does nothing.
    auto forget = [service, key, request] {
        if (auto self = service.lock(); self && key) self->ClearDownloadRequest(*key, request);
    };
    file->StartDownload(
        [request](float progress) {
            if (!request->IsDone()) request->SetProgress(progress);
        },
        [request, service, forget](const std::shared_ptr<IAssetFileDownloadRequest>& done) {
            // A request cancelled while the file was arriving is left as it is: the file is not
            // loaded, but the key is still released below.
            if (!request->IsDone()) {
                Internal::LoadResourceFromFile(request, {done->DestinationPath().value_or(""), false});
                if constexpr (std::is_same_v<Request, BundleRequest>) {
                    if (auto self = service.lock()) self->TrackBundleLoad(request);
                }
            }
            // Runs once the load has been started, whether or not it has finished, so a bundle
            // still being opened no longer counts as downloading.
            forget();
        },
        [request, forget](const std::shared_ptr<IAssetFileDownloadRequest>& done) {
            // Released before the request finishes, so a handler run by Finish can ask for the
            // same variant again. It also comes before the early return, because a cancelled
            // request must give up its key too.
            forget();
            if (request->IsDone()) return;
            request->SetError(done->Error());
            request->SetStatusCode(done->StatusCode());
            request->SetState(AssetRequestState::Idle);
            request->Finish(false);
        });
}

template <typename Request>
void AssetsService::LoadConfigured(const std::shared_ptr<Request>& request, const std::optional<Selected>& selected)
{
    if (!selected) {
        // The failure is delivered through the request itself, so a handler passed to the load
        // method learns of it in the usual way.
        FailAtOnce(*request, AssetsRequestStatusCode::BadWebRequest, InvalidVariantText());
        return;
    }
    const AssetsResource& resource = *selected->resource;
    const AssetsResourceVariant& variant = *selected->variant;
    const std::string label = Label(variant);
    if constexpr (std::is_same_v<Request, BundleRequest>) {
        if (!variant.resourceName.empty()) {
            // The match is by name alone and comes before any version check: a bundle already in
            // memory is reused even if the configuration now requires a newer version.
            if (auto loaded = Platform::AssetBundle::Find(variant.resourceName)) {
                Log::InfoFormat("Loading asset bundle \"{0}\" from memory...", variant.resourceName);
                request->SetBundle(std::move(loaded));
                request->SetStatusCode(AssetsRequestStatusCode::Success);
                request->Finish(true);
                return;
            }
        }
    }
    if (IsPackageCopyCurrent(variant)) {
        // Only a warning, and the copy is still used. With 5 packaged and 3 required, a later rise
        // to 4 or 5 would still be met by the package and would fetch nothing.
        if (variant.versionInStreamingAssets > variant.requiredVersion) {
            Log::WarningFormat("Resource \"{0}\"{1} version in streaming assets is higher than required. It can cause "
                               "unexpected error in future updates.",
                               resource.identifier, label);
        }
        Log::InfoFormat("Loading resource \"{0}\"{1} from streaming assets...", resource.identifier, label);
        // The flag marks a path inside the package, passed on as configured; cache loads pass
        // false with a full path.
        Internal::LoadResourceFromFile(request, {variant.streamingAssetsPath, true});
        if constexpr (std::is_same_v<Request, BundleRequest>) TrackBundleLoad(request);
        return;
    }
    // Tried before the current cache path. If the move fails, control falls through to the normal
    // cache check and then to a download.
    if (MoveFromOlderLayout(*selected, label)) {
        LoadFromCache(request, selected->cachePath);
        return;
    }
    if (Cache::IsCachedVersionUpToDate(selected->cachePath, variant.requiredVersion)) {
        Log::InfoFormat("Loading resource \"{0}\"{1} from local cache...", resource.identifier, label);
        LoadFromCache(request, selected->cachePath);
        return;
    }
    const Key key = KeyOf(*selected);
    // Checked only after the local sources, so a variant with a current copy can still load while
    // a download for it is registered.
    if (downloadRequests.contains(key)) {
        FailAtOnce(*request, AssetsRequestStatusCode::AlreadyDownloading, AnotherRequestDownloading);
        return;
    }
    const auto url = DownloadUrl(variant);
    if (!url) {
        FailAtOnce(*request, AssetsRequestStatusCode::BadWebRequest, InvalidVariantText());
        return;
    }
    Log::InfoFormat("Downloading resource \"{0}\"{1} from remote server...", resource.identifier, label);
    DownloadAndLoad(request, *url, selected->cachePath, variant.requiredVersion, key);
}

template <typename Request>
void AssetsService::LoadTemporary(const std::shared_ptr<Request>& request, const std::string& url,
                                  std::uint32_t version)
{
    const auto lookup = Cache::GetCachedFilePathForUrl(url, version);
    if (lookup.upToDate) {
        Log::InfoFormat("Will load resource '{0}' from local cache under path '{1}'.", url, FullPath(*lookup.path));
        // The lookup already gives the stored file's path, so this loads directly instead of
        // resolving the name again through LoadFromCache.
        Internal::LoadResourceFromFile(request, {FullPath(*lookup.path), false});
        if constexpr (std::is_same_v<Request, BundleRequest>) TrackBundleLoad(request);
        return;
    }
    Log::InfoFormat("Will download resource '{0}' from remote server.", url);
    // The save path is the base path without an extension, and no key is passed, so two loads of
    // one URL each start their own download.
    DownloadAndLoad(request, url, AssetsUtility::GetTemporaryFileBasePath(url), version, std::nullopt);
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resource, TextureCallback ended,
                                                            TextureCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadTexture");
    auto request = NewRequest<TextureRequest>(std::move(ended), std::move(progressUpdated), TextureLoadArgs{});
    // The request may already be finished when it is returned, with the ended handler called
    // during this line, so callers should not count on having the return value before that handler
    // runs.
    LoadConfigured(request, Select(resource, nullptr));
    return request;
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resource, const std::string& variant,
                                                            TextureCallback ended, TextureCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadTexture");
    auto request = NewRequest<TextureRequest>(std::move(ended), std::move(progressUpdated), TextureLoadArgs{});
    LoadConfigured(request, Select(resource, &variant));
    return request;
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url,
                                                                     std::uint32_t resourceVersion,
                                                                     const TextureLoadArgs& loadArgs,
                                                                     TextureCallback ended,
                                                                     TextureCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadTemporaryTexture");
    // Load arguments can be chosen only for textures by URL; the configured overloads pass default
    // ones.
    auto request = NewRequest<TextureRequest>(std::move(ended), std::move(progressUpdated), loadArgs);
    LoadTemporary(request, url, resourceVersion);
    return request;
}

std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resource, BundleCallback ended,
                                                          BundleCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadBundle");
    auto request = NewRequest<BundleRequest>(std::move(ended), std::move(progressUpdated));
    // Bundles take the same path as textures, with two additions chosen at compile time: the
    // search for a bundle already in memory and the tracking for a stop.
    LoadConfigured(request, Select(resource, nullptr));
    return request;
}

std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resource, const std::string& variant,
                                                          BundleCallback ended, BundleCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadBundle");
    auto request = NewRequest<BundleRequest>(std::move(ended), std::move(progressUpdated));
    LoadConfigured(request, Select(resource, &variant));
    return request;
}

std::shared_ptr<IBundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url,
                                                                   std::uint32_t resourceVersion,
                                                                   BundleCallback ended, BundleCallback progressUpdated)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetsService::LoadTemporaryBundle");
    auto request = NewRequest<BundleRequest>(std::move(ended), std::move(progressUpdated));
    // There is no search of bundles in memory on this path, as a URL carries no configured bundle
    // name; the cache is the first source.
    LoadTemporary(request, url, resourceVersion);
    return request;
}

} // namespace Mirvalen::Assets
