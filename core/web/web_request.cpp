/*
 * Sends one web request on the shared worker pool and reports its answer. Send freezes the
 * settings into transfer options and posts the request; on the worker, HandleResponse runs the
 * transfer, collects the body in memory and turns the outcome into a WebResponse. FinalizeRequest
 * stores that response under responseMutex, then raises the events and calls the callback.
 * Settings changed after Send no longer reach the transfer, and a request can be sent just once.
 */
#include "core/web/web_request.h"

#include <algorithm>
#include <chrono>

#include "core/files/worker_pool.h"
#include "core/logging/log.h"
#include "core/web/internal/event_dispatch.h"
#include "core/web/internal/http_transfer.h"
#include "core/web/response_limits.h"

namespace Mirvalen::Web {

namespace {

// Read when a request is constructed, so a change affects only requests created later.
std::atomic<bool> dispatchByDefault{false};

std::optional<bool> ParseBool(std::string_view text)
{
    if (HeaderNamesEqual(text, "true")) return true;
    if (HeaderNamesEqual(text, "false")) return false;
    return std::nullopt;
}

} // namespace

// The parameter is moved from first, so the later initializers read the member through
// this->payload. The member must therefore be declared before contentType and method. The payload
// must not be null; Create sees to that.
WebRequest::WebRequest(std::string url, std::shared_ptr<const IWebRequestPayload> payload)
    : url(std::move(url)), payload(std::move(payload)), contentType(this->payload->ContentType()),
      method(this->payload->DefaultMethod()), dispatchToMain(dispatchByDefault.load(std::memory_order_relaxed))
{
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url)
{
    return Create(std::move(url), std::make_shared<UrlEncodedPayload>());
}

std::shared_ptr<WebRequest> WebRequest::Create(std::string url, std::shared_ptr<const IWebRequestPayload> payload)
{
    if (!payload) payload = std::make_shared<UrlEncodedPayload>();
    // Send calls shared_from_this, so a request has to be owned by a shared_ptr from the start.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(payload)));
}

bool WebRequest::DispatchEventsToMainThreadByDefault() { return dispatchByDefault.load(); }
void WebRequest::SetDispatchEventsToMainThreadByDefault(bool value) { dispatchByDefault.store(value); }

const std::vector<std::string_view>& WebRequest::RestrictedHeaders()
{
    static const std::vector<std::string_view> names{
        "Accept", "Connection", "Content-Length", "Content-Type", "Date",  "Expect",            "Host",
        "If-Modified-Since", "Keep-Alive", "Proxy-Connection", "Range", "Referer", "Transfer-Encoding", "User-Agent"};
    return names;
}

// Returns the listed spelling without hyphens, so "content-length" gives "ContentLength" and Send
// can compare with fixed names. A header that is not restricted gives nullopt.
std::optional<std::string> WebRequest::HeaderProperty(std::string_view headerName)
{
    const auto& names = RestrictedHeaders();
    auto it = std::find_if(names.begin(), names.end(), [&](std::string_view n) { return HeaderNamesEqual(n, headerName); });
    if (it == names.end()) return std::nullopt;
    std::string property(*it);
    std::erase(property, '-');
    return property;
}

std::string WebRequest::FullUrl() const { return payload->AttachToUri() ? url + payload->Payload() : url; }

void WebRequest::SetRequestHeader(const std::string& name, std::string value) { customHeaders.Set(name, std::move(value)); }

void WebRequest::Send() { Send(nullptr); }

void WebRequest::Send(SendCallback callback)
{
    // The exchange lets exactly one call through, even from several threads. The callback of a
    // repeated call is dropped.
    if (sent.exchange(true, std::memory_order_acq_rel)) {
        Log::Warning("The request to " + url + " has been sent already.");
        return;
    }
    sendCallback = std::move(callback);

    Internal::HttpTransferOptions options;
    options.url = FullUrl();
    options.method = method;
    // A negative timeout becomes 0, which means no limit.
    options.totalTimeout = std::chrono::milliseconds(std::max(timeout, 0));
    options.acceptCompressed = automaticDecompression;
    options.followRedirects = followRedirects;
    options.maxBodyBytes = ResponseLimits::MaxTextBytes();
    if (!contentType.empty()) options.headers.Set("Content-Type", contentType);
    for (const auto& [name, value] : customHeaders.Fields()) {
        const auto property = HeaderProperty(name);
        if (!property) {
            options.headers.Set(name, value);
        } else if (*property == "ContentLength" || *property == "TransferEncoding") {
            continue;  // the body decides the framing
        } else if (*property == "KeepAlive") {
            if (auto keepAlive = ParseBool(value)) {
                // Only false needs a header, since HTTP/1.1 keeps connections open by default.
                if (!*keepAlive) options.headers.Set("Connection", "close");
            } else {
                Log::Warning("Ignored header " + name + ": \"" + value + "\" is not a boolean.");
            }
        } else {
            options.headers.Set(name, value);
        }
    }
    if (!authorization.empty()) options.headers.Set("Authorization", authorization);
    options.body = payload->BinaryData();
    // Must be set before the request is posted, because the worker uses it straight away.
    internalRequest = std::make_shared<Internal::HttpTransfer>(std::move(options));
    RequestProcessor::CreateRequest(shared_from_this());
}

void WebRequest::Abort()
{
    // Does nothing before Send. Afterwards the transfer ends as cancelled, and the failed and
    // executed handlers and the callback still run. A request still waiting in the pool is
    // cancelled once its turn comes.
    if (internalRequest) internalRequest->Cancel();
}

void RequestProcessor::Init() {}

void RequestProcessor::CreateRequest(std::shared_ptr<WebRequest> request)
{
    // The job holds a reference, so the request lives on even if the caller drops its own.
    Utility::Internal::WorkerPool::Shared().Post([request = std::move(request)] { request->HandleResponse(); });
}

// Occupies its worker thread until the exchange has ended.
void WebRequest::HandleResponse()
{
    WebResponse answer;
    std::string body;
    auto result = internalRequest->Run(
        [&](std::string_view bytes, long) {
            // Accepts every piece; the size limit is enforced in the transfer.
            body.append(bytes);
            return true;
        },
        nullptr);
    switch (result.outcome) {
    case Internal::HttpTransferOutcome::Completed:
        // A 3xx answer that was not followed counts as success. Status 404 with reason "Not Found"
        // gives "The remote server returned an error: (404) Not Found."
        answer.success = result.status < 400;
        if (!answer.success) {
            answer.message = "The remote server returned an error: (" + std::to_string(result.status) + ")" +
                             (result.reason.empty() ? "" : " " + result.reason) + ".";
        }
        break;
    case Internal::HttpTransferOutcome::Refused:
        Log::Error("Refused the request to " + url + ": " + result.error);
        answer.message = result.error;
        break;
    case Internal::HttpTransferOutcome::TooLarge:
        Log::Error("Refused the answer of " + url + ": " + result.error);
        answer.message = result.error;
        // Pieces received before the limit was passed are already in body and must not be handed
        // out as the answer.
        body.clear();
        break;
    default: answer.message = result.error; break;
    }
    // A positive status means that a response began, even if the transfer failed later, so a
    // refused answer can still report code 200.
    if (result.status > 0) {
        if (!body.empty()) answer.cachedText = std::move(body);
        answer.code = static_cast<int>(result.status);
        answer.headers = std::move(result.headers);
    }
    FinalizeRequest(std::move(answer));
}

void WebRequest::FinalizeRequest(WebResponse answer)
{
    {
        std::lock_guard lock(responseMutex);
        // Stored before the handlers run, so that one calling Response or GetResponseHeader finds
        // the answer.
        response = answer;
    }
    // Read once, so the events and the callback are all dispatched the same way.
    const bool toMain = DispatchEventsInMainThread();
    Internal::RaiseEvent(toMain, shared_from_this(), answer.success ? succeeded : failed, answer);
    Internal::RaiseEvent(toMain, shared_from_this(), executed, answer);
    // Taking the callback out of the member lets go of whatever it captured once it has run.
    if (auto callback = std::exchange(sendCallback, nullptr)) {
        Internal::RunHandlers(toMain, [callback = std::move(callback), answer = std::move(answer)] { callback(answer); });
    }
}

bool WebRequest::HasResponse() const
{
    std::lock_guard lock(responseMutex);
    return response.has_value();
}

std::optional<WebResponse> WebRequest::Response() const
{
    std::lock_guard lock(responseMutex);
    // Returns a copy, which the caller can use without the lock.
    return response;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const
{
    std::lock_guard lock(responseMutex);
    // No answer yet and a header the answer lacks both give nullopt; HasResponse tells them apart.
    if (!response) return std::nullopt;
    return response->headers.Find(name);
}

} // namespace Mirvalen::Web
