/*
 * Drives one download from start to a single final result. StartDownload checks the address and
 * subscribes to the inner download, whose events lead to OnDownloadSucceeded or OnDownloadFailed.
 * A success passes the optional check, then the rename to the final name, then the metadata write,
 * and a failure at any of these steps fails the request. Every ending goes through Finalize, which
 * sets `isDone`, releases the subscriptions and calls one callback; the entry points test `isDone`
 * first, so a late event or call changes nothing.
 */
#include "core/assets/asset_file_download_request.h"

#include <filesystem>
#include <system_error>

#include "core/assets/assets_request_status_code.h"
#include "core/assets/assets_utility.h"
#include "core/assets/cache.h"
#include "core/files/file_utility.h"
#include "core/logging/log.h"
#include "platform/main_thread.h"

namespace Mirvalen::Assets {

namespace fs = std::filesystem;
using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {

// An empty relative path gives none, so that it is not resolved to the persistent-data directory
// itself.
std::optional<std::string> FullPath(const std::string& relativePath)
{
    if (relativePath.empty()) return std::nullopt;
    return FileUtility::GetGlobalPathToFile(relativePath, TargetDirectory::PersistentDataPath);
}

} // namespace

AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath,
                                                   std::uint32_t version, int timeout)
    : fileUrl(std::move(url)), relativeSavePath(std::move(relativeSavePath)), version(version)
{
    fileDownloadRequest =
        Web::FileDownloadRequest::Create(fileUrl, this->relativeSavePath, TargetDirectory::PersistentDataPath, timeout);
    fileDownloadRequest->SetDispatchEventsInMainThread(true);
    // A newer version is downloaded to the same save path, where a file stored without an
    // extension may already lie.
    fileDownloadRequest->SetOverwriteIfExists(true);
}

std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Create(std::string url,
                                                                           std::string relativeSavePath,
                                                                           std::uint32_t version, int timeout)
{
    // The constructor is private, which rules out std::make_shared. Shared ownership is required,
    // because StartDownload and Finalize call shared_from_this.
    return std::shared_ptr<AssetFileDownloadRequest>(
        new AssetFileDownloadRequest(std::move(url), std::move(relativeSavePath), version, timeout));
}

std::string AssetFileDownloadRequest::Error() const
{
    // An error set by this class wins, since the inner download may have succeeded while the check
    // or the storing failed.
    if (error) return *error;
    return fileDownloadRequest->Error();
}

std::optional<std::string> AssetFileDownloadRequest::DestinationPath() const
{
    // Until a success sets the location, this is the save path without an extension. With
    // "Temp/ad_123" and the extension ".png", it changes to the full path of "Temp/ad_123.png".
    return FullPath(downloadedFileLocation.value_or(relativeSavePath));
}

void AssetFileDownloadRequest::FinalizeWithoutDownload(bool successful, std::int32_t code)
{
    if (isDone) return;
    if (successful) downloadedFileLocation = relativeSavePath;
    Finalize(successful, code);
}

void AssetFileDownloadRequest::StartDownload(ProgressCallback progress, Callback onSucceeded, Callback onFailed)
{
    PLATFORM_CHECK_MAIN_THREAD("AssetFileDownloadRequest::StartDownload");
    if (isDone) {
        Log::Error("The download process has already been finalized.");
        return;
    }
    if (downloadStarted) {
        Log::Error("The download process has already been started");
        return;
    }
    // Set before the address check, so a refused request counts as started too. The callbacks are
    // stored first for the same reason: the refusal calls `onFailed` before StartDownload returns.
    downloadStarted = true;
    progressChangedTo = std::move(progress);
    succeeded = std::move(onSucceeded);
    failed = std::move(onFailed);
    if (!AssetsUtility::IsFetchableUrl(fileUrl)) {
        Log::Error("Refused to download \"" + fileUrl +
                   "\": only https addresses, and http ones on this device's loopback, are fetched.");
        error = "Only https addresses are fetched.";
        Finalize(false, AssetsRequestStatusCode::BadWebRequest);
        return;
    }
    auto self = shared_from_this();
    // The handlers hold this request, which holds the download: the subscriptions end that cycle when it finalizes.
    subscriptions.emplace_back(fileDownloadRequest->DownloadProgressChangedTo(), [self](float value) {
        if (!self->isDone && self->progressChangedTo) self->progressChangedTo(value);
    });
    subscriptions.emplace_back(fileDownloadRequest->Succeded(), [self] { self->OnDownloadSucceeded(); });
    subscriptions.emplace_back(fileDownloadRequest->Failed(), [self] { self->OnDownloadFailed(); });
    // Started last, so that no event can arrive before its handler is subscribed.
    fileDownloadRequest->StartDownload();
}

void AssetFileDownloadRequest::CancelDownload()
{
    // Does not finalize the request; that is left to the events of the inner download.
    if (downloadStarted && !isDone) fileDownloadRequest->CancelDownload();
}

std::optional<std::string> AssetFileDownloadRequest::StoreDownloadedFile()
{
    const auto saved = FullPath(relativeSavePath);
    std::error_code failure;
    // The error_code overload does not throw: a path that cannot be examined counts as a missing
    // file.
    if (!saved || !fs::is_regular_file(*saved, failure)) {
        Log::ErrorFormat("Meta file cannot be created for non existing file: \"{0}\".", relativeSavePath);
        return std::nullopt;
    }
    // A missing header is treated as an empty type. When no extension results, the rename is
    // skipped and the data file stays at the save path.
    const std::string mimeType = fileDownloadRequest->Client().GetResponseHeader("Content-Type").value_or("");
    const std::string extension(AssetsUtility::GetExtensionForMimeType(mimeType));
    std::string stored = relativeSavePath + extension;
    if (!extension.empty()) {
        // The new file replaces the one an earlier version left under the same name, in one step.
        const auto target = FullPath(stored);
        if (!target) return std::nullopt;
        fs::rename(*saved, *target, failure);
        if (failure) {
            Log::Error("Could not store \"" + stored + "\": " + failure.message());
            return std::nullopt;
        }
    }
    // Written only once the data file is in its final place. The extension is stored with it,
    // because the save path alone does not tell the name of the data file.
    if (!Cache::WriteMetadata(relativeSavePath, {version, mimeType, extension})) return std::nullopt;
    return stored;
}

void AssetFileDownloadRequest::DiscardDownloadedFile()
{
    const auto stored = Cache::ReadMetadata(relativeSavePath);
    // An entry stored without an extension lived at the save path, which the download has just replaced: the entry
    // goes as a whole, so that nothing claims its version for the rejected bytes.
    if (stored.state == Cache::MetadataState::Read && stored.metadata.fileExtension.empty()) {
        Cache::DeleteFile(relativeSavePath, true);
        return;
    }
    std::error_code ignored;
    // Here the previous version has an extension, for example "a.png" for the save path "a", so
    // removing "a" deletes only the rejected download.
    if (const auto saved = FullPath(relativeSavePath)) fs::remove(*saved, ignored);
    // Must follow the removal, since a folder that still holds the rejected file is not empty.
    Cache::DeleteEmptyParentDirectories(relativeSavePath);
}

void AssetFileDownloadRequest::OnDownloadSucceeded()
{
    if (isDone) return;
    if (check) {
        // Runs before the rename and the metadata write, while a previous version with an
        // extension is still in place.
        if (auto unusable = check(FullPath(relativeSavePath).value_or(""))) {
            Log::ErrorFormat("The file downloaded from \"{0}\" is not usable: {1}", fileUrl, *unusable);
            DiscardDownloadedFile();
            error = "The downloaded file is not usable: " + *unusable;
            Finalize(false, AssetsRequestStatusCode::ResourceLoadFailed);
            return;
        }
    }
    downloadedFileLocation = StoreDownloadedFile();
    if (downloadedFileLocation) {
        Finalize(true, AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(fileDownloadRequest->StatusCode()));
        return;
    }
    Log::ErrorFormat("Could not create meta file for asset '{0}' in version '{1}'. The file might be corrupted.",
                     relativeSavePath, version);
    // Set before Finalize, because the failure callback may read Error() at once.
    error = "Could not create meta file for asset '" + relativeSavePath + "' in version '" + std::to_string(version) +
            "'. The file might be corrupted.";
    Finalize(false, AssetsRequestStatusCode::ResourceSaveFailed);
}

void AssetFileDownloadRequest::OnDownloadFailed()
{
    if (isDone) return;
    // Nothing partial reached the save path (the download writes beside it); only folders made for it go.
    Cache::DeleteEmptyParentDirectories(relativeSavePath);
    // `error` stays unset, so Error() passes on the text of the inner download.
    Finalize(false, AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(fileDownloadRequest->StatusCode()));
}

// The result fields are set before the callback runs, so it sees a finished request.
void AssetFileDownloadRequest::Finalize(bool successful, std::int32_t code)
{
    isDone = true;
    isSuccessful = successful;
    // A failure never carries the code Success: that combination is stored as UnknownError. Other
    // codes are kept as they are.
    statusCode = !successful && code == AssetsRequestStatusCode::Success ? AssetsRequestStatusCode::UnknownError : code;
    progressChangedTo = nullptr;
    check = nullptr;
    // The handlers cleared next may hold the last references to this request, and one of them may
    // be running now. This local reference keeps the object alive until the callback returns.
    auto self = shared_from_this();
    subscriptions.clear();
    // Moved out and both members emptied before the call, so whatever the callbacks captured is
    // released with this request's end and neither can run a second time.
    auto callback = std::exchange(successful ? succeeded : failed, nullptr);
    succeeded = nullptr;
    failed = nullptr;
    if (callback) callback(self);
}

} // namespace Mirvalen::Assets
