// WebRequest: sends one HTTP request with headers and a payload and hands back a WebResponse.
//
//   // given: using JsonPayload = Serialization::Json::JsonPayload; struct Event { std::string name; }; Event event;
//   // given: std::string key;
//   auto request = WebRequest::Create(url, JsonPayload::CreatePostFromObject(event));
//   request->SetRequestHeader("X-Api-Key", key);
//   request->Send([](const WebResponse& response) { if (response.success) Use(*response.Text()); });
//
// The exchange runs on a pool thread. When it has ended, Succeeded (the response has `success`) or Failed runs, then
// Executed, then the callback given to Send — each once, with the response, on the pool thread, or queued to the main
// thread when DispatchEventsInMainThread is set. An answer of 400 or more is a failure that still carries the code and
// body. Only http and https URLs are fetched; any other scheme fails without a connection. TLS peers are verified. An
// answer larger than ResponseLimits::MaxTextBytes is refused: a failure with the status code and no body.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/web/http_headers.h"
#include "core/web/web_request_payload.h"
#include "platform/event.h"

namespace Mirvalen::Web {

namespace Internal {
class HttpTransfer;
}

struct WebResponse {
    std::optional<std::string> cachedText;  // the body; none when the answer had none
    std::string message;                    // what went wrong, when something did
    int code = 0;                           // HTTP status; 0 when no answer arrived
    bool success = false;
    HttpHeaders headers;

    const std::optional<std::string>& Text() const { return cachedText; }
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr int DefaultTimeout = 10000;
    using SendCallback = std::function<void(const WebResponse&)>;

    // With an empty UrlEncodedPayload: a plain GET.
    static std::shared_ptr<WebRequest> Create(std::string url);
    // Method and content type come from the payload.
    static std::shared_ptr<WebRequest> Create(std::string url, std::shared_ptr<const IWebRequestPayload> payload);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url; }
    // Url followed by the payload's text when the payload is attached to the URL.
    std::string FullUrl() const;
    const std::shared_ptr<const IWebRequestPayload>& Payload() const { return payload; }

    // Settings, read when Send is called (main thread).
    const std::string& ContentType() const { return contentType; }
    void SetContentType(std::string value) { contentType = std::move(value); }
    const std::string& Method() const { return method; }
    void SetMethod(std::string value) { method = std::move(value); }
    // Milliseconds for the whole exchange.
    int Timeout() const { return timeout; }
    void SetTimeout(int milliseconds) { timeout = milliseconds; }
    const std::string& Authorization() const { return authorization; }
    void SetAuthorization(std::string value) { authorization = std::move(value); }
    // Whether redirects are followed (the default); without, a 3xx answer is the response, with its Location header.
    bool FollowRedirects() const { return followRedirects; }
    void SetFollowRedirects(bool value) { followRedirects = value; }
    bool AutomaticDecompression() const { return automaticDecompression; }
    void SetAutomaticDecompression(bool value) { automaticDecompression = value; }
    bool DispatchEventsInMainThread() const { return dispatchToMain.load(std::memory_order_relaxed); }
    void SetDispatchEventsInMainThread(bool value) { dispatchToMain.store(value, std::memory_order_relaxed); }
    // Sets or replaces a header. Of the restricted headers, Content-Type replaces the content type, Keep-Alive
    // ("true"/"false") chooses the connection's persistence, and Content-Length and Transfer-Encoding are ignored
    // (the body decides them); the others are sent as given.
    void SetRequestHeader(const std::string& name, std::string value);

    // Send once; later calls only warn. Send writes the body into the request before it returns.
    void Send();
    void Send(SendCallback callback);
    // Ends a sent request at once; it then fails.
    void Abort();

    bool Sent() const { return sent.load(std::memory_order_acquire); }
    bool HasResponse() const;
    std::optional<WebResponse> Response() const;
    // A header of the response; none before there is one.
    std::optional<std::string> GetResponseHeader(std::string_view name) const;

    Platform::Event<const WebResponse&>& Succeeded() { return succeeded; }
    Platform::Event<const WebResponse&>& Failed() { return failed; }
    Platform::Event<const WebResponse&>& Executed() { return executed; }

    // The header names that are not sent as plain headers.
    static const std::vector<std::string_view>& RestrictedHeaders();
    // The request property a restricted header sets (its name without hyphens), letter case ignored.
    static std::optional<std::string> HeaderProperty(std::string_view headerName);

    static bool DispatchEventsToMainThreadByDefault();
    static void SetDispatchEventsToMainThreadByDefault(bool value);

private:
    WebRequest(std::string url, std::shared_ptr<const IWebRequestPayload> payload);
    friend class RequestProcessor;

    // The pool thread's part.
    void HandleResponse();
    void FinalizeRequest(WebResponse response);

    const std::string url;
    const std::shared_ptr<const IWebRequestPayload> payload;
    std::string contentType;
    std::string method;
    int timeout = DefaultTimeout;
    std::string authorization;
    bool automaticDecompression = false;
    bool followRedirects = true;
    std::atomic<bool> dispatchToMain;
    HttpHeaders customHeaders;
    std::atomic<bool> sent{false};
    SendCallback sendCallback;
    std::shared_ptr<Internal::HttpTransfer> internalRequest;
    mutable std::mutex responseMutex;
    std::optional<WebResponse> response;
    Platform::Event<const WebResponse&> succeeded;
    Platform::Event<const WebResponse&> failed;
    Platform::Event<const WebResponse&> executed;
};

// Hands sent requests to the pool threads.
class RequestProcessor {
public:
    static void Init();
    static void CreateRequest(std::shared_ptr<WebRequest> request);
};

} // namespace Mirvalen::Web
