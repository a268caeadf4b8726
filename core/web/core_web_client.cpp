/*
 * Runs a blocking HTTP transfer into a file and folds its outcome, the HTTP status and the state
 * of the file into one DownloadResult. DownloadFile publishes the transfer under the mutex so that
 * CancelDownload can reach it from another thread, runs it without holding the mutex, then stores
 * status and headers together for the getters. The cancel flag is not cleared again, so a later
 * download on the same client is cancelled too.
 */
#include "core/web/core_web_client.h"

#include <chrono>

#include "core/files/file_writer.h"
#include "core/web/internal/http_transfer.h"
#include "core/web/response_limits.h"

namespace Mirvalen::Web {

namespace {

bool IsSuccessStatus(long status) { return status >= 200 && status <= 299; }

// 404 with "Not Found" ends in "(404) Not Found."; an empty reason ends in "(404)."
std::string HttpErrorText(long status, const std::string& reason)
{
    std::string text = "The remote server returned an error: (" + std::to_string(status) + ")";
    if (!reason.empty()) text += " " + reason;
    return text + ".";
}

} // namespace

CoreWebClient::CoreWebClient() = default;
CoreWebClient::~CoreWebClient() = default;

void CoreWebClient::SetTimeout(int milliseconds)
{
    if (milliseconds >= 1) timeout.store(milliseconds, std::memory_order_relaxed);
}

int CoreWebClient::StatusCode() const
{
    std::lock_guard lock(mutex);
    return lastStatus > 0 ? static_cast<int>(lastStatus) : 400;
}

std::optional<std::string> CoreWebClient::GetResponseHeader(std::string_view name) const
{
    std::lock_guard lock(mutex);
    return lastHeaders.Find(name);
}

void CoreWebClient::CancelDownload()
{
    // The flag is set before looking for a transfer: a DownloadFile that publishes later sees the
    // flag, and one that published earlier is found here. The reverse order could miss a cancel
    // between the two.
    cancelRequested.store(true, std::memory_order_release);
    std::lock_guard lock(mutex);
    if (running) running->Cancel();
}

DownloadResult CoreWebClient::DownloadFile(const std::string& url, const std::filesystem::path& file,
                                           const ProgressHandler& progress)
{
    DownloadResult result;
    Internal::HttpTransferOptions options;
    options.url = url;
    options.inactivityTimeout = std::chrono::milliseconds(Timeout());
    options.maxBodyBytes = ResponseLimits::MaxFileBytes();
    auto transfer = std::make_shared<Internal::HttpTransfer>(std::move(options));
    {
        std::lock_guard lock(mutex);
        running = transfer;
    }
    // A cancel that came before the transfer existed still ends it, at once.
    if (cancelRequested.load(std::memory_order_acquire)) transfer->Cancel();

    Utility::Internal::FileWriter writer(file);
    if (!writer.Ok()) {
        // The status and headers of an earlier download stay as they were.
        std::lock_guard lock(mutex);
        running.reset();
        return {DownloadOutcome::FileError, writer.Error().message(), writer.Error()};
    }
    auto body = [&](std::string_view bytes, long status) {
        // The body of an error answer is not the file.
        return !IsSuccessStatus(status) || writer.Write(bytes.data(), bytes.size());
    };
    auto onProgress = [&](std::int64_t received, std::int64_t total) {
        if (!progress) return;
        // Multiplying first keeps the integer division useful: 1 of 3 bytes gives 33, not 0.
        progress(total > 0 ? static_cast<int>(received * 100 / total) : 0, received);
    };
    auto transferred = transfer->Run(body, onProgress);
    // Called after every outcome, but its answer decides the result only for a completed 2xx
    // transfer.
    const bool written = writer.Finish();
    {
        std::lock_guard lock(mutex);
        running.reset();
        lastStatus = transferred.status;
        // Only the headers are moved out; the other fields are still read below.
        lastHeaders = std::move(transferred.headers);
    }

    switch (transferred.outcome) {
    case Internal::HttpTransferOutcome::Cancelled: return {DownloadOutcome::Cancelled, transferred.error, {}};
    case Internal::HttpTransferOutcome::TimedOut: return {DownloadOutcome::TimedOut, transferred.error, {}};
    case Internal::HttpTransferOutcome::TooLarge: return {DownloadOutcome::TooLarge, transferred.error, {}};
    case Internal::HttpTransferOutcome::WriteFailed:
        return {DownloadOutcome::FileError, writer.Error().message(), writer.Error()};
    case Internal::HttpTransferOutcome::Refused:
    case Internal::HttpTransferOutcome::TransportError: return {DownloadOutcome::Failed, transferred.error, {}};
    case Internal::HttpTransferOutcome::Completed: break;
    }
    if (!IsSuccessStatus(transferred.status)) {
        return {DownloadOutcome::Failed, HttpErrorText(transferred.status, transferred.reason), {}};
    }
    if (!written) return {DownloadOutcome::FileError, writer.Error().message(), writer.Error()};
    result.outcome = DownloadOutcome::Completed;
    return result;
}

} // namespace Mirvalen::Web
