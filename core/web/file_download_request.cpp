/*
 * Takes a download through two stages. StartDownload checks the destination and the address on the
 * caller's thread, then posts the request to the shared worker pool, where Download fetches into a
 * temporary sibling and renames it over the destination. Both stages end in Succeed or Fail, and
 * the atomic `finished` lets the first of these calls publish its result and makes later ones
 * return. Results are stored before the events are raised, so handlers see the final state.
 */
#include "core/web/file_download_request.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "core/files/file_utility.h"
#include "core/files/file_writer.h"
#include "core/files/worker_pool.h"
#include "core/logging/log.h"
#include "core/web/file_downloader_status_code.h"
#include "core/web/internal/event_dispatch.h"
#include "core/web/internal/http_transfer.h"
#include "core/web/response_limits.h"

namespace Mirvalen::Web {

namespace {

std::atomic<bool> dispatchByDefault{false};

bool IsDiskFull(const std::error_code& error) { return error == std::errc::no_space_on_device; }

// The URL's last path segment, without query or fragment.
std::string FileNameOfUrl(std::string_view url)
{
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    const auto scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    const auto firstSlash = url.find('/');
    if (firstSlash == std::string_view::npos) return {};
    const auto lastSlash = url.rfind('/');
    return std::string(url.substr(lastSlash + 1));
}

std::string ResolveOrEmpty(const std::string& path, Utility::TargetDirectory targetDirectory)
{
    // An empty path and one that can't be resolved both come out empty. Create still returns a
    // request, and PrepareDestination reports the failure.
    if (path.empty()) return {};
    return Utility::FileUtility::GetGlobalPathToFile(path, targetDirectory).value_or(std::string());
}

} // namespace

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout)
    : fileUrl(std::move(fileUrl)), destinationPath(std::move(destinationPath)),
      dispatchToMain(dispatchByDefault.load(std::memory_order_relaxed))
{
    client.SetTimeout(timeout);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl, std::string destinationPath,
                                                                 int timeout)
{
    // make_shared can't reach the private constructor. A shared_ptr must own the object, because
    // shared_from_this throws without one.
    return std::shared_ptr<FileDownloadRequest>(
        new FileDownloadRequest(std::move(fileUrl), std::move(destinationPath), timeout));
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 const std::string& destinationPath,
                                                                 Utility::TargetDirectory targetDirectory, int timeout)
{
    return Create(std::move(fileUrl), ResolveOrEmpty(destinationPath, targetDirectory), timeout);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 Utility::TargetDirectory targetDirectory, int timeout)
{
    // Needs its own statement: the next one moves `fileUrl` away, and the order in which arguments
    // are evaluated is unspecified.
    auto fileName = FileNameOfUrl(fileUrl);
    return Create(std::move(fileUrl), ResolveOrEmpty(fileName, targetDirectory), timeout);
}

bool FileDownloadRequest::DispatchEventsToMainThreadByDefault() { return dispatchByDefault.load(); }
void FileDownloadRequest::SetDispatchEventsToMainThreadByDefault(bool value) { dispatchByDefault.store(value); }

std::string FileDownloadRequest::Error() const
{
    std::lock_guard lock(errorMutex);
    return error;
}

void FileDownloadRequest::StartDownload()
{
    // exchange lets one caller win when two threads start at once. The flag stays set after a
    // failed check, so a refused request can't be started again.
    if (started.exchange(true)) {
        Log::Warning("Download of " + fileUrl + " has been started already.");
        return;
    }
    if (!PrepareDestination()) return;
    FileDownloadProcessor::CreateRequest(shared_from_this());
}

void FileDownloadRequest::CancelDownload()
{
    // `finished` is set before the end events are raised, so cancelling from a Succeded or Failed
    // handler returns here.
    if (!started.load() || finished.load()) return;
    client.CancelDownload();
}

bool FileDownloadRequest::PrepareDestination()
{
    if (destinationPath.empty()) {
        Log::Error("Download of " + fileUrl + " has no usable destination path.");
        Fail("Invalid destination path.", FileDownloaderStatusCode::FileSaveFailed);
        return false;
    }
    // Comes before the file system steps, so a refused address creates no directories.
    if (!Internal::IsFetchableUrl(fileUrl)) {
        Log::Error("Refused to download " + fileUrl + ": only http and https addresses are fetched.");
        Fail(std::string(*FileDownloaderStatusCode::GetMessage(FileDownloaderStatusCode::BadWebRequest)),
             FileDownloaderStatusCode::BadWebRequest);
        return false;
    }
    const std::filesystem::path destination(destinationPath);
    // One error runs through both steps: if exists fails, the overwrite test and the directory
    // creation are skipped and the error is reported below. A missing file is no error to exists.
    std::error_code error;
    const bool exists = std::filesystem::exists(destination, error);
    if (!error && exists && !OverwriteIfExists()) {
        Fail("Destination target file (" + destinationPath +
                 ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.",
             FileDownloaderStatusCode::FileAlreadyExist);
        return false;
    }
    if (!error && destination.has_parent_path()) std::filesystem::create_directories(destination.parent_path(), error);
    if (!error) return true;
    if (IsDiskFull(error)) {
        Log::Error("Can't start download, because disk is full. HResult: " +
                   std::to_string(static_cast<std::int32_t>(Utility::FileUtility::GetHResultFromErrorCode(0x70))) +
                   ", Message: " + error.message() + " ");
        Fail("There is no space on the disk.", FileDownloaderStatusCode::NoSpaceOnDisk);
    } else {
        Fail("IOException: " + error.message(), FileDownloaderStatusCode::UnknownError);
    }
    return false;
}

void FileDownloadProcessor::CreateRequest(std::shared_ptr<FileDownloadRequest> request)
{
    // The task owns the request until Download returns; capturing a bare pointer would dangle once
    // the caller drops its own.
    Utility::Internal::WorkerPool::Shared().Post([request = std::move(request)] { request->Download(); });
}

void FileDownloadRequest::Download()
{
    const std::filesystem::path destination(destinationPath);
    // A rename can't cross file systems, hence a temporary file beside the destination.
    const auto temporary = Utility::Internal::TemporarySibling(destination);
    auto result = client.DownloadFile(fileUrl, temporary, [this](int percentage, std::int64_t) { OnProgress(percentage); });
    std::error_code ignored;
    if (result.outcome == DownloadOutcome::Completed) {
        std::error_code error;
        std::filesystem::rename(temporary, destination, error);
        if (!error) {
            Succeed();
            return;
        }
        // Turns a failed rename into a FileError, so it shares the cleanup and the disk-full test
        // with write failures.
        result = {DownloadOutcome::FileError, error.message(), error};
    }
    // Runs before Fail, so the partial file is dealt with before any handler hears of the failure.
    // Its own error must not hide the transfer's outcome.
    std::filesystem::remove(temporary, ignored);

    switch (result.outcome) {
    case DownloadOutcome::TimedOut:
        Fail(std::string(*FileDownloaderStatusCode::GetMessage(FileDownloaderStatusCode::Timeout)),
             FileDownloaderStatusCode::Timeout);
        break;
    case DownloadOutcome::Cancelled:
        Fail("Request has been cancelled.", FileDownloaderStatusCode::WebRequestCanceled);
        break;
    case DownloadOutcome::FileError:
        if (IsDiskFull(result.fileError)) {
            Log::Error("Can't start download, because disk is full");
            Fail("There is no space on the disk to download the file", FileDownloaderStatusCode::NoSpaceOnDisk);
        } else {
            Fail("Unhandled IO exception during file download.\n" + result.error + " ",
                 FileDownloaderStatusCode::FileSaveFailed);
        }
        break;
    case DownloadOutcome::Failed:
        // Status 503 gives ServerError and 404 BadWebRequest. A failure with status 200 gives
        // Success here, which Fail turns into UnknownError.
        Fail(result.error, FileDownloaderStatusCode::AnalyzeHttpStatusCode(client.StatusCode()));
        break;
    case DownloadOutcome::TooLarge:
        Log::Error("Refused the answer of " + fileUrl + ": " + result.error);
        Fail(result.error, FileDownloaderStatusCode::BadWebRequest);
        break;
    case DownloadOutcome::Completed: break;
    }
}

void FileDownloadRequest::OnProgress(int percentage)
{
    // Starting from -1 lets a first 0 through: 0, 12, 12, 25 raises events for 0, 12 and 25.
    if (percentage <= lastPercentage) return;
    lastPercentage = percentage;
    // Stored before the events because progressChanged carries no value; its handlers read
    // DownloadProgress().
    progress.store(static_cast<float>(percentage) / 100.0F, std::memory_order_release);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), progressChanged);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), progressChangedTo, DownloadProgress());
}

void FileDownloadRequest::Succeed()
{
    if (finished.exchange(true)) return;
    statusCode.store(FileDownloaderStatusCode::Success, std::memory_order_release);
    // Stored after the status code: a thread that sees Completed() return true also sees the code.
    completed.store(true, std::memory_order_release);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), succeded);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), executed);
}

void FileDownloadRequest::Fail(const std::string& text, std::int32_t code)
{
    if (finished.exchange(true)) return;
    {
        // Error() may be copying the text on another thread. The lock ends before the events are
        // raised, since a handler calling Error() would otherwise lock the same mutex twice.
        std::lock_guard lock(errorMutex);
        error = text;
    }
    // Keeps a failed request from reading as Success.
    statusCode.store(code == FileDownloaderStatusCode::Success ? FileDownloaderStatusCode::UnknownError : code,
                     std::memory_order_release);
    completed.store(true, std::memory_order_release);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), failed);
    Internal::RaiseEvent(DispatchEventsInMainThread(), shared_from_this(), executed);
}

} // namespace Mirvalen::Web
