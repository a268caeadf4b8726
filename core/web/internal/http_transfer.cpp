/*
 * Drives one libcurl exchange through the multi interface on the calling thread. Run turns the
 * options into an easy handle, publishes the multi handle for Cancel, then loops: let curl work,
 * collect its end, check for cancellation and silence, sleep. While curl works it calls Session's
 * OnHeader and OnBody on that same thread, so Session needs no lock. Cancel shares just the atomic
 * flag and the multi pointer under wakeMutex. A callback that stops the transfer leaves its reason
 * in Session, and Run turns that into the outcome.
 */
#include "core/web/internal/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace Mirvalen::Web::Internal {

namespace {

using Clock = std::chrono::steady_clock;

// curl_global_init is not thread-safe on every build of libcurl; call_once makes the first transfer do it once.
void EnsureCurlInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first, so a text shorter than the prefix is simply no match.
    return text.size() >= prefix.size() && HeaderNamesEqual(text.substr(0, prefix.size()), prefix);
}

// Also drops the CR LF that ends each header line. The casts matter: isspace is undefined for a
// negative char. The result points into the caller's text.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

bool IsFetchableUrl(std::string_view url)
{
    return StartsWithIgnoringCase(url, "https://") || StartsWithIgnoringCase(url, "http://");
}

// What the curl callbacks of one Run share; lives on Run's stack.
struct HttpTransfer::Session {
    CURL* easy = nullptr;
    // Borrowed from Run's caller. Either function may be empty, which is why OnBody tests them
    // before calling.
    const BodySink* body = nullptr;
    const ProgressSink* progress = nullptr;
    HttpTransferResult result;
    // Body bytes the sink has accepted, counted after decoding when compression is on.
    std::int64_t received = 0;
    std::int64_t maxBodyBytes = 0;
    Clock::time_point lastActivity = Clock::now();
    // curl reports both kinds of stop as the same write error; these two flags let Run tell them
    // apart.
    bool sinkRefused = false;
    bool tooLarge = false;

    // The end of a response's headers: an announced length above the limit ends the transfer before its body.
    bool AnnouncedLengthFits() const
    {
        if (maxBodyBytes <= 0) return true;
        const auto announced = result.headers.Find("Content-Length");
        if (!announced) return true;
        // Content-Length counts bytes as sent, OnBody counts them decoded. With a limit of 10000,
        // a compressed answer announcing 500 passes here and can still be stopped there.
        const std::string_view text = Trim(*announced);
        std::int64_t length = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
        // An unreadable length is the transport's business; a too long one is also too large.
        if (error == std::errc::result_out_of_range) return false;
        return error != std::errc() || length <= maxBodyBytes;
    }

    // curl calls this once for each header line, which is not null-terminated. Returning anything
    // but the line's length ends the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& session = *static_cast<Session*>(user);
        const size_t length = size * count;
        session.lastActivity = Clock::now();
        std::string_view line(data, length);
        if (line.starts_with("HTTP/")) {
            // A new status line starts a new response (after a redirect or a 100 Continue): forget the last one's.
            session.result.headers.Clear();
            session.result.reason.clear();
            // Without a space, find gives npos and substr would throw; min turns that into an
            // empty rest. "HTTP/1.1 404 Not Found" leaves "404 Not Found", from which come status
            // 404 and, starting where the number ended, the reason "Not Found". An HTTP/2 line has
            // no reason, so it stays empty.
            auto rest = line.substr(std::min(line.find(' '), line.size()));
            rest = Trim(rest);
            long status = 0;
            auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), status);
            if (error == std::errc()) {
                session.result.status = status;
                session.result.reason = std::string(Trim(std::string_view(end, rest.data() + rest.size() - end)));
            }
            return length;
        }
        // The blank line closes the headers, so Content-Length, if sent, is known by now.
        if (Trim(line).empty()) {
            if (session.AnnouncedLengthFits()) return length;
            session.tooLarge = true;
            return 0;  // makes curl end the transfer
        }
        const auto colon = line.find(':');
        if (colon != std::string_view::npos && colon > 0) {
            session.result.headers.Add(std::string(Trim(line.substr(0, colon))),
                                       std::string(Trim(line.substr(colon + 1))));
        }
        return length;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto& session = *static_cast<Session*>(user);
        const size_t length = size * count;
        session.lastActivity = Clock::now();
        // Checked before the sink sees the piece. With a limit of 10000 and 9000 received, 1000
        // more bytes pass and 1001 do not. Earlier pieces have already been handed on, so the
        // caller must discard them itself.
        if (session.maxBodyBytes > 0 && session.received + static_cast<std::int64_t>(length) > session.maxBodyBytes) {
            session.tooLarge = true;
            return 0;
        }
        long status = 0;
        curl_easy_getinfo(session.easy, CURLINFO_RESPONSE_CODE, &status);
        if (*session.body && !(*session.body)(std::string_view(data, length), status)) {
            session.sinkRefused = true;
            return 0;  // makes curl end the transfer with a write error
        }
        session.received += static_cast<std::int64_t>(length);
        if (*session.progress) {
            // Stays -1 if curl cannot tell the length.
            curl_off_t total = -1;
            curl_easy_getinfo(session.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            (*session.progress)(session.received, total);
        }
        return length;
    }
};

HttpTransfer::HttpTransfer(HttpTransferOptions options) : options(std::move(options)) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Cancel()
{
    // The flag is set before the wakeup, so the woken loop is sure to see it. If Run has not
    // published its handle yet, the flag alone is enough, as the loop tests it before its first
    // sleep. Holding the mutex keeps Run from destroying the handle during the wakeup.
    cancelled.store(true, std::memory_order_release);
    std::lock_guard lock(wakeMutex);
    if (multi != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

HttpTransferResult HttpTransfer::Run(const BodySink& body, const ProgressSink& progress)
{
    HttpTransferResult refused;
    if (!IsFetchableUrl(options.url)) {
        refused.outcome = HttpTransferOutcome::Refused;
        refused.error = "Only http and https addresses are fetched.";
        return refused;
    }
    EnsureCurlInitialized();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        // The outcome keeps its default, TransportError.
        refused.error = "The HTTP client could not be created.";
        return refused;
    }
    Session session;
    session.easy = easy.get();
    session.body = &body;
    session.progress = &progress;
    session.maxBodyBytes = options.maxBodyBytes;

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects never downgrade an https exchange and never leave http(s).
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                     StartsWithIgnoringCase(options.url, "https://") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Session::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &session);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Session::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &session);
    // Running out of this time is reported by curl itself and so becomes TransportError, unlike
    // the inactivity check below, which gives TimedOut.
    if (options.totalTimeout.count() > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options.totalTimeout.count()));
    if (options.acceptCompressed) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");

    if (options.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (options.method == "HEAD") {
        // HEAD needs its own option: as a mere custom method word, curl would wait for a body that
        // does not come.
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    }
    if (options.body) {
        // The explicit size lets the body contain zero bytes; curl would otherwise measure it as a
        // C string. curl does not copy the data, so options.body must stay unchanged until the
        // exchange ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(options.body->size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, options.body->data());
        // Setting POSTFIELDS turned the request into a POST; this puts the method word back.
        if (options.method == "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
    }

    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    auto append = [&](const std::string& line) {
        // On failure curl returns null and the old list stays owned here. On success the returned
        // list includes the old nodes, so the old pointer is released first; a plain reset would
        // free them.
        curl_slist* next = curl_slist_append(headerList.get(), line.c_str());
        if (next != nullptr) {
            (void)headerList.release();
            headerList.reset(next);
        }
    };
    // curl would otherwise wait for a "100 Continue" before sending a large body.
    append("Expect:");
    // "Name;" is curl's notation for a header with an empty value; "Name:" would remove the header
    // instead.
    for (const auto& [name, value] : options.headers.Fields()) append(value.empty() ? name + ";" : name + ": " + value);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());

    CURLM* m = curl_multi_init();
    curl_multi_add_handle(m, e);
    {
        // From here on Cancel can interrupt the sleep in curl_multi_poll.
        std::lock_guard lock(wakeMutex);
        multi = m;
    }

    HttpTransferResult& result = session.result;
    CURLcode code = CURLE_OK;
    bool finished = false;
    session.lastActivity = Clock::now();
    // The order within a turn decides ties: an exchange that has just finished counts as finished
    // even if it was cancelled meanwhile, and cancellation wins over inactivity.
    while (!finished) {
        int running = 0;
        if (CURLMcode mc = curl_multi_perform(m, &running); mc != CURLM_OK) {
            result.outcome = HttpTransferOutcome::TransportError;
            result.error = curl_multi_strerror(mc);
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                code = message->data.result;
                finished = true;
            }
        }
        if (finished) break;
        if (cancelled.load(std::memory_order_acquire)) {
            result.outcome = HttpTransferOutcome::Cancelled;
            result.error = "The request was canceled.";
            break;
        }
        // Sleeps at most 500 ms, or less if the inactivity limit is nearer: with a limit of 200 ms
        // and 150 ms idle, 50 ms. Socket activity or a wakeup ends the sleep sooner.
        auto wait = std::chrono::milliseconds(500);
        if (options.inactivityTimeout.count() > 0) {
            const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - session.lastActivity);
            if (idle >= options.inactivityTimeout) {
                result.outcome = HttpTransferOutcome::TimedOut;
                result.error = "The operation has timed out.";
                break;
            }
            wait = std::min(wait, options.inactivityTimeout - idle);
        }
        curl_multi_poll(m, nullptr, 0, std::max(1, int(wait.count())), nullptr);
    }

    {
        // The pointer is cleared under the lock before the handle is destroyed, so Cancel finds
        // either a live handle or null.
        std::lock_guard lock(wakeMutex);
        multi = nullptr;
    }
    curl_multi_remove_handle(m, e);
    curl_multi_cleanup(m);

    // Tested first, because a transfer stopped for its size also arrives here as finished, with a
    // write error. If neither branch applies, the loop has already set outcome and error.
    if (session.tooLarge) {
        result.outcome = HttpTransferOutcome::TooLarge;
        result.error = "The answer is larger than the allowed " + std::to_string(options.maxBodyBytes) + " bytes.";
    } else if (finished) {
        if (code == CURLE_OK) {
            result.outcome = HttpTransferOutcome::Completed;
        } else {
            result.outcome = session.sinkRefused ? HttpTransferOutcome::WriteFailed : HttpTransferOutcome::TransportError;
            result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
        }
    }
    // result is a reference into session, so without the move the strings and headers would be
    // copied. Status and headers stay filled in after a failure too, if a response had arrived.
    return std::move(result);
}

} // namespace Mirvalen::Web::Internal
