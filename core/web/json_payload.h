// JsonPayload: a JSON request body for the framework's web requests, posted as "application/json". It lives with the
// requests it feeds (the serializer below knows nothing of the web), in the serializer's namespace.
//
//   // given: struct Request { std::string id; }; Request request;
//   auto payload = JsonPayload::CreatePostFromObject(request);   // the object serializer's compact text
//   auto call = Web::WebRequest::Create(url, payload);
//   call->Send();
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/json/serializer/json_objects.h"
#include "core/web/web_request_payload.h"

namespace Mirvalen::Serialization::Json {

class JsonPayload : public Web::IWebRequestPayload {
public:
    explicit JsonPayload(std::string json) : json(std::move(json)) {}

    template <typename T>
    static std::shared_ptr<JsonPayload> CreatePostFromObject(const T& payload)
    {
        return std::make_shared<JsonPayload>(SerializeToString(payload));
    }

    std::string Payload() const override { return json; }
    std::string ContentType() const override { return "application/json"; }
    std::string DefaultMethod() const override { return "POST"; }
    bool AttachToUri() const override { return false; }
    // The UTF-8 bytes of Payload.
    std::optional<std::vector<std::uint8_t>> BinaryData() const override
    {
        return std::vector<std::uint8_t>(json.begin(), json.end());
    }

private:
    std::string json;
};

// An HTTP request body holding an object's compact JSON text in UTF-8, with media type "application/json". The
// platform's HTTP client sends Body() with the ContentType() header.
class JsonHttpContent {
public:
    template <typename T>
    explicit JsonHttpContent(const T& jsonObject) : body(SerializeToString(jsonObject))
    {
    }

    const std::string& Body() const { return body; }
    static constexpr const char* MediaType() { return "application/json"; }
    static constexpr const char* ContentType() { return "application/json; charset=utf-8"; }

private:
    std::string body;
};

} // namespace Mirvalen::Serialization::Json
