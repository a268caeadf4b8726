// FileDownloadRequest: downloads one URL into one file on a pool thread, with progress, success and failure events.
//
//   auto request = FileDownloadRequest::Create(url, "Temp/ad.png", Utility::TargetDirectory::Cache);
//   request->Succeded().Add([request] { Use(request->DestinationPath()); });
//   request->StartDownload();
//
// Events and their threads: DownloadProgressChanged and then DownloadProgressChangedTo(progress 0..1) each time the
// received percentage grows; then exactly one of Succeded or Failed, followed by Executed. They run on the download's
// pool thread — or on the main thread (queued through ThreadUtility::ExecuteOnMainThread) when
// DispatchEventsInMainThread is set. A failure found by StartDownload itself (the file exists, the destination is not
// usable) is reported inside the call. Handlers may read every property; add and remove are safe from any thread.
//
// The bytes go into a temporary file beside the destination, which replaces the destination only when the whole
// answer has arrived; a failed, cancelled or timed-out download leaves the old file (if any) as it was. Only http and
// https addresses are fetched, and an answer larger than ResponseLimits::MaxFileBytes fails the download (400). The
// request keeps itself alive while its download runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "core/files/target_directory.h"
#include "core/web/core_web_client.h"
#include "platform/event.h"

namespace Mirvalen::Web {

class FileDownloadProcessor;

class FileDownloadRequest : public std::enable_shared_from_this<FileDownloadRequest> {
public:
    // `destinationPath` is a full path. A `timeout` (milliseconds of inactivity) of 1 or more replaces the client's.
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, std::string destinationPath, int timeout = 0);
    // The destination is `destinationPath` resolved against `targetDirectory`.
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, const std::string& destinationPath,
                                                       Utility::TargetDirectory targetDirectory, int timeout = 0);
    // The destination is the URL's file name (its last path segment) resolved against `targetDirectory`.
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, Utility::TargetDirectory targetDirectory,
                                                       int timeout = 0);

    FileDownloadRequest(const FileDownloadRequest&) = delete;
    FileDownloadRequest& operator=(const FileDownloadRequest&) = delete;

    // Starts the download; a request downloads once (later calls only warn).
    void StartDownload();
    // Ends a running download; it then fails with "Request has been cancelled." (401). Does nothing before the start
    // or after the end.
    void CancelDownload();

    Platform::Event<float>& DownloadProgressChangedTo() { return progressChangedTo; }
    Platform::Event<>& DownloadProgressChanged() { return progressChanged; }
    Platform::Event<>& Succeded() { return succeded; }
    Platform::Event<>& Failed() { return failed; }
    Platform::Event<>& Executed() { return executed; }

    const std::string& FileUrl() const { return fileUrl; }
    // Empty when the destination could not be resolved (StartDownload then fails).
    const std::string& DestinationPath() const { return destinationPath; }
    float DownloadProgress() const { return progress.load(std::memory_order_acquire); }
    bool OverwriteIfExists() const { return overwriteIfExists.load(std::memory_order_relaxed); }
    void SetOverwriteIfExists(bool value) { overwriteIfExists.store(value, std::memory_order_relaxed); }
    bool Completed() const { return completed.load(std::memory_order_acquire); }
    std::string Error() const;
    // A FileDownloaderStatusCode.
    std::int32_t StatusCode() const { return statusCode.load(std::memory_order_acquire); }
    bool DispatchEventsInMainThread() const { return dispatchToMain.load(std::memory_order_relaxed); }
    void SetDispatchEventsInMainThread(bool value) { dispatchToMain.store(value, std::memory_order_relaxed); }
    // The client: its time-out and the headers of the answer ("Content-Type").
    CoreWebClient& Client() { return client; }
    const CoreWebClient& Client() const { return client; }

    // The initial DispatchEventsInMainThread of requests made from now on; false until set.
    static bool DispatchEventsToMainThreadByDefault();
    static void SetDispatchEventsToMainThreadByDefault(bool value);

private:
    FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout);
    friend class FileDownloadProcessor;

    // The pool thread's part: runs the transfer and reports its end.
    void Download();
    void OnProgress(int percentage);
    void Succeed();
    void Fail(const std::string& text, std::int32_t code);
    // The start's checks; answers false after reporting a failure.
    bool PrepareDestination();

    const std::string fileUrl;
    const std::string destinationPath;
    CoreWebClient client;
    Platform::Event<float> progressChangedTo;
    Platform::Event<> progressChanged;
    Platform::Event<> succeded;
    Platform::Event<> failed;
    Platform::Event<> executed;
    std::atomic<float> progress{0.0F};
    int lastPercentage = -1;  // pool thread only
    std::atomic<bool> overwriteIfExists{false};
    std::atomic<bool> started{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> finished{false};  // the one end has been claimed
    std::atomic<std::int32_t> statusCode{0};
    std::atomic<bool> dispatchToMain;
    mutable std::mutex errorMutex;
    std::string error;
};

// Hands started downloads to the pool threads.
class FileDownloadProcessor {
public:
    static void CreateRequest(std::shared_ptr<FileDownloadRequest> request);
};

} // namespace Mirvalen::Web
