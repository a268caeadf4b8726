// AssetFileDownloadRequest: one file of the assets service downloaded into the persistent-data directory, with its
// side file written and the content type's extension added once the whole file is there; and
// FailedProcessingAssetFileDownloadRequest, the stand-in handed to callers for a download that could not even start.
//
//   auto file = AssetFileDownloadRequest::Create(url, "Temp/ad_123", 1, 60000);
//   file->StartDownload([](float p) { Show(p); }, [](const auto& done) { Use(*done->DestinationPath()); },
//                       [](const auto& failed) { Log::Error(failed->Error()); });
//
// The bytes arrive through a FileDownloadRequest whose events are handed to the main thread; the callbacks run there,
// exactly one of `succeeded` and `failed`, after the request is finalized. A download that fails in any way (cut
// short, refused, or whole but rejected by the request's check, such as a texture that does not decode) leaves what
// was stored before (the previous version and its side file) untouched. Only https addresses are fetched, and http
// ones on this device's loopback (the tests' servers). The request keeps itself alive until its download has ended.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/asset_request_interfaces.h"
#include "core/web/file_download_request.h"
#include "platform/event.h"

namespace Mirvalen::Assets {

class AssetFileDownloadRequest : public IAssetFileDownloadRequest,
                                 public std::enable_shared_from_this<AssetFileDownloadRequest> {
public:
    // `relativeSavePath`: the entry's base path under the persistent-data directory; `timeout` in milliseconds.
    static std::shared_ptr<AssetFileDownloadRequest> Create(std::string url, std::string relativeSavePath,
                                                            std::uint32_t version, int timeout);

    // Checks a whole downloaded file (its full path) before it replaces what is stored; answers why it is unusable, or
    // none. Set before StartDownload.
    using Check = std::function<std::optional<std::string>(const std::string& downloadedFile)>;
    void SetCheck(Check value) { check = std::move(value); }

    // Ends a request that needs no download: successful for a file that is stored already at the save path, or failed
    // with `statusCode` (AlreadyDownloading for a second download of a variant).
    void FinalizeWithoutDownload(bool successful, std::int32_t statusCode);

    bool IsDone() const override { return isDone; }
    bool IsSuccessful() const override { return isSuccessful; }
    std::int32_t StatusCode() const override { return statusCode; }
    void SetStatusCode(std::int32_t code) override { statusCode = code; }
    std::string Error() const override;
    std::optional<std::string> DestinationPath() const override;
    std::optional<std::string> DownloadedFileLocation() const override { return downloadedFileLocation; }
    const std::string& FileUrl() const override { return fileUrl; }
    void StartDownload(ProgressCallback progressChangedTo, Callback succeeded, Callback failed) override;
    void StartDownload() override { StartDownload({}, {}, {}); }
    void CancelDownload() override;

private:
    AssetFileDownloadRequest(std::string url, std::string relativeSavePath, std::uint32_t version, int timeout);

    void OnDownloadSucceeded();
    void OnDownloadFailed();
    // Stores the side file and gives the data file its extension; answers the stored file's path, or none.
    std::optional<std::string> StoreDownloadedFile();
    // Removes a whole download that its check rejected, without touching the previous version.
    void DiscardDownloadedFile();
    void Finalize(bool successful, std::int32_t code);

    const std::string fileUrl;
    const std::string relativeSavePath;
    const std::uint32_t version;
    std::shared_ptr<Web::FileDownloadRequest> fileDownloadRequest;
    bool downloadStarted = false;
    bool isDone = false;
    bool isSuccessful = false;
    std::int32_t statusCode = 0;
    std::optional<std::string> error;  // set when the failure is the service's own, not the download's
    std::optional<std::string> downloadedFileLocation;
    Check check;
    ProgressCallback progressChangedTo;
    Callback succeeded;
    Callback failed;
    // Hold this request (and so the download's events) until the download has ended.
    std::vector<Platform::ScopedSubscription> subscriptions;
};

class FailedProcessingAssetFileDownloadRequest : public IAssetFileDownloadRequest {
public:
    // `statusCode` says why it failed (UnknownError unless the caller knows better).
    explicit FailedProcessingAssetFileDownloadRequest(std::string fileUrl, std::int32_t statusCode = 1)
        : fileUrl(std::move(fileUrl)), statusCode(statusCode)
    {
    }

    bool IsDone() const override { return true; }
    bool IsSuccessful() const override { return false; }
    std::int32_t StatusCode() const override { return statusCode; }
    void SetStatusCode(std::int32_t code) override { statusCode = code; }
    std::string Error() const override { return "Request failed during processing."; }
    std::optional<std::string> DestinationPath() const override { return std::nullopt; }
    std::optional<std::string> DownloadedFileLocation() const override { return std::nullopt; }
    const std::string& FileUrl() const override { return fileUrl; }
    void StartDownload(ProgressCallback, Callback, Callback) override {}
    void StartDownload() override {}
    void CancelDownload() override {}

private:
    std::string fileUrl;
    std::int32_t statusCode;
};

} // namespace Mirvalen::Assets
