// IWebRequestPayload: what a WebRequest sends — a text, its content type and default method, and either a query
// appended to the URL or a body of bytes.
//
//   auto payload = UrlEncodedPayload::CreateFromDictionary({{"a", "1"}, {"b", "x y"}});  // "?a=1&b=x%20y"
//   auto request = WebRequest::Create("https://example.org/api", payload);              // GET .../api?a=1&b=x%20y
//   request->Send();
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Mirvalen::Web {

class IWebRequestPayload {
public:
    virtual ~IWebRequestPayload() = default;
    virtual std::string Payload() const = 0;
    virtual std::string ContentType() const = 0;
    virtual std::string DefaultMethod() const = 0;
    // Whether Payload is appended to the URL (it brings its own "?").
    virtual bool AttachToUri() const = 0;
    // The body to send, if any.
    virtual std::optional<std::vector<std::uint8_t>> BinaryData() const = 0;
};

// A query string: sent in the URL of a GET, without a body.
class UrlEncodedPayload : public IWebRequestPayload {
public:
    UrlEncodedPayload() = default;
    explicit UrlEncodedPayload(std::string query) : query(std::move(query)) {}

    // "?" and name=value pairs joined by "&", in the given order; names as given, values percent-encoded (all but
    // the unreserved characters). No parameters give an empty payload.
    static std::shared_ptr<UrlEncodedPayload> CreateFromDictionary(
        const std::vector<std::pair<std::string, std::string>>& parameters);

    std::string Payload() const override { return query; }
    std::string ContentType() const override { return "application/x-www-form-urlencoded"; }
    std::string DefaultMethod() const override { return "GET"; }
    bool AttachToUri() const override { return true; }
    std::optional<std::vector<std::uint8_t>> BinaryData() const override { return std::nullopt; }

private:
    std::string query;
};

} // namespace Mirvalen::Web
