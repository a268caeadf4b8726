// HttpTransfer: one HTTP exchange on libcurl, run to its end on the calling thread, cancellable from any thread.
//
//   Internal::HttpTransfer transfer({.url = url, .inactivityTimeout = 200ms});
//   auto result = transfer.Run([&](std::string_view bytes, long status) { return Store(bytes); }, nullptr);
//   // another thread: transfer.Cancel();
//
// Every transfer speaks only http and https (redirects from https stay on https), verifies TLS peers and host names,
// and follows at most a few redirects unless told not to (then a redirect is the answer, with its Location). The body and progress sinks run on the thread that calls Run, in the order the
// bytes arrive; a body sink that answers false ends the transfer with WriteFailed.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/web/http_headers.h"

namespace Mirvalen::Web::Internal {

struct HttpTransferOptions {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers;  // sent as given, after the transfer's own
    std::optional<std::vector<std::uint8_t>> body;
    // Ends the transfer with TimedOut when no byte has arrived for this long (0: never).
    std::chrono::milliseconds inactivityTimeout{0};
    // Ends the transfer with a transport error when the whole exchange takes longer (0: never).
    std::chrono::milliseconds totalTimeout{0};
    // Asks for gzip or deflate and hands the body on decoded.
    bool acceptCompressed = false;
    // False: a 3xx answer ends the exchange as it is.
    bool followRedirects = true;
    // The most body bytes an answer may announce or bring (0: no limit); see ResponseLimits.
    std::int64_t maxBodyBytes = 0;
};

enum class HttpTransferOutcome { Completed, TransportError, Cancelled, TimedOut, WriteFailed, Refused, TooLarge };

struct HttpTransferResult {
    HttpTransferOutcome outcome = HttpTransferOutcome::TransportError;
    std::string error;  // the transport's text when the outcome is not Completed
    long status = 0;    // HTTP status of the last response; 0 when none arrived
    std::string reason; // its reason phrase
    HttpHeaders headers;
};

// Whether `url` names a scheme the system fetches: http or https.
bool IsFetchableUrl(std::string_view url);

class HttpTransfer {
public:
    // Gets each piece of the body with the status of the response it belongs to.
    using BodySink = std::function<bool(std::string_view bytes, long status)>;
    // Gets the bytes received so far and the announced total (-1 when unknown), after each piece of the body.
    using ProgressSink = std::function<void(std::int64_t received, std::int64_t total)>;

    explicit HttpTransfer(HttpTransferOptions options);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Runs the exchange to its end; call once.
    HttpTransferResult Run(const BodySink& body, const ProgressSink& progress);
    // Ends a running exchange with Cancelled, or makes a later Run end so at once. Safe from any thread.
    void Cancel();

private:
    struct Session;
    HttpTransferOptions options;
    std::atomic<bool> cancelled{false};
    std::mutex wakeMutex;
    void* multi = nullptr;  // the running exchange's multi handle, guarded by wakeMutex
};

} // namespace Mirvalen::Web::Internal
