// CoreWebClient: the HTTP client of one file download — runs the transfer into a file and keeps the last response.
//
//   CoreWebClient client;
//   client.SetTimeout(5000);
//   auto result = client.DownloadFile(url, "/tmp/file.part", [](int percent, std::int64_t) { Show(percent); });
//
// DownloadFile blocks its (worker) thread until the transfer ends; CancelDownload may be called from any thread and
// ends it with Cancelled. `Timeout` is the longest time without a received byte, from the start of the exchange on;
// when it passes, the download ends with TimedOut. Only 2xx answers are written into the file. An answer larger than
// ResponseLimits::MaxFileBytes (announced or received) ends the download with TooLarge.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/web/http_headers.h"

namespace Mirvalen::Web {

namespace Internal {
class HttpTransfer;
}

enum class DownloadOutcome { Completed, Failed, Cancelled, TimedOut, FileError, TooLarge };

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Failed;
    std::string error;          // what went wrong, unless Completed
    std::error_code fileError;  // with FileError: why the file could not be written
};

class CoreWebClient {
public:
    static constexpr int DefaultTimeout = 60000;

    CoreWebClient();
    ~CoreWebClient();
    CoreWebClient(const CoreWebClient&) = delete;
    CoreWebClient& operator=(const CoreWebClient&) = delete;

    // Milliseconds; a value below 1 is ignored.
    int Timeout() const { return timeout.load(std::memory_order_relaxed); }
    void SetTimeout(int milliseconds);

    // The HTTP status of the last response; 400 when no response arrived.
    int StatusCode() const;
    // A header of the last response.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    // Percentage of the announced length received so far (0 when the length is unknown), after every received piece.
    using ProgressHandler = std::function<void(int percentage, std::int64_t received)>;
    DownloadResult DownloadFile(const std::string& url, const std::filesystem::path& file,
                                const ProgressHandler& progress);
    void CancelDownload();

private:
    std::atomic<int> timeout{DefaultTimeout};
    std::atomic<bool> cancelRequested{false};
    mutable std::mutex mutex;
    std::shared_ptr<Internal::HttpTransfer> running;
    long lastStatus = 0;
    HttpHeaders lastHeaders;
};

} // namespace Mirvalen::Web
