/*
 * Sends GET and JSON POST requests whose address the policy allows, and walks a list whose items
 * finish asynchronously. Get and PostJson both go through Send, so the policy check covers the two
 * alike. InTurn keeps its position in a shared Walk, which the next callback given to each step
 * keeps alive.
 */
#include "crosspromo/internal/tracking_requests.h"

#include <memory>
#include <utility>

#include "core/web/json_payload.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo::Internal {

namespace {

void Send(const std::shared_ptr<Web::WebRequest>& request, ResponseHandler done)
{
    if (!UrlPolicy::MayRequest(request->Url())) {
        Web::WebResponse refused;
        refused.message = "The address " + request->Url() + " is not one this system requests.";
        // A refusal is answered through done as well, so a walk that calls next from its handler
        // doesn't stall.
        done(refused);
        return;
    }
    request->SetDispatchEventsInMainThread(true);
    request->Send([done = std::move(done)](const Web::WebResponse& response) { done(response); });
}

// Offers the same text as a string and as bytes, and keeps it out of the address.
class JsonBody final : public Web::IWebRequestPayload {
public:
    explicit JsonBody(std::string body) : body(std::move(body)) {}
    std::string Payload() const override { return body; }
    std::string ContentType() const override { return Serialization::Json::JsonHttpContent::ContentType(); }
    std::string DefaultMethod() const override { return "POST"; }
    bool AttachToUri() const override { return false; }
    std::optional<std::vector<std::uint8_t>> BinaryData() const override
    {
        return std::vector<std::uint8_t>(body.begin(), body.end());
    }

private:
    std::string body;
};

struct Walk {
    std::size_t count = 0;
    std::size_t next = 0;
    Step step;
    std::function<void()> finish;
};

// Hands itself to each step as next. With a count of 2 it runs step 0, step 1 and then finish;
// with 0 it goes straight to finish.
void Advance(const std::shared_ptr<Walk>& walk)
{
    if (walk->next == walk->count) {
        // Emptied before the call, so a further next after the end doesn't run finish twice.
        if (auto finish = std::exchange(walk->finish, {})) finish();
        return;
    }
    const std::size_t index = walk->next++;
    walk->step(index, [walk] { Advance(walk); });
}

} // namespace

void Get(const std::string& url, bool followRedirects, ResponseHandler done)
{
    auto request = Web::WebRequest::Create(url);
    request->SetFollowRedirects(followRedirects);
    Send(request, std::move(done));
}

void PostJson(const std::string& url, const std::string& body, ResponseHandler done)
{
    Send(Web::WebRequest::Create(url, std::make_shared<JsonBody>(body)), std::move(done));
}

void InTurn(std::size_t count, Step step, std::function<void()> finish)
{
    auto walk = std::make_shared<Walk>();
    walk->count = count;
    walk->step = std::move(step);
    walk->finish = std::move(finish);
    Advance(walk);
}

} // namespace Mirvalen::CrossPromo::Internal
