// UrlPolicy: which addresses from outside (the ad server's answers, its redirects) the cross-promotion module may
// request or hand to the platform's open-address call, and the store-link forms it builds. Addresses are parsed as
// absolute ("scheme://authority/path?query#fragment").
//
//   // given: std::string location;
//   if (Mirvalen::CrossPromo::UrlPolicy::IsStoreHost(location)) location = Mirvalen::CrossPromo::UrlPolicy::ToMarketLink(location);
//   if (Mirvalen::CrossPromo::UrlPolicy::MayOpen(location)) Use(location);
//
// Requests go to https, or to plain http on the loopback interface only (the tests' servers). Opened are https
// pages, the store's "market:" links, and loopback http. Everything else — other schemes that could start other
// components, plain http to the network — is refused. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Mirvalen::CrossPromo {

struct ParsedUrl {
    std::string scheme;  // lower case
    std::string host;    // lower case, without port and brackets
    std::string query;   // with its leading "?", or empty
};

class UrlPolicy {
public:
    // The host of the Android app store's web pages; a redirect whose host contains it counts as a store link.
    static constexpr std::string_view DefaultStoreWebHost = "play.google.com";

    // None for a text that is not an absolute address.
    static std::optional<ParsedUrl> Parse(std::string_view url);
    static bool MayRequest(std::string_view url);
    static bool MayOpen(std::string_view url);

    static bool IsStoreHost(std::string_view url);
    // "market://details" followed by the link's query (with its "?").
    static std::string ToMarketLink(std::string_view url);
    // "market://details?id=<bundleId>&utm_source=<utmSource>", both values percent-encoded.
    static std::string StoreDetailsLink(std::string_view bundleId, std::string_view utmSource);
    // A Location answer resolved against the address that answered it: absolute as it is, "/path" on the same host;
    // none for any other relative form.
    static std::optional<std::string> ResolveLocation(std::string_view requestUrl, std::string_view location);
    // `url` with its path, query and fragment replaced by "/" + `path`: the ad server's endpoints.
    static std::optional<std::string> ReplacePath(std::string_view url, std::string_view path);

    static std::string StoreWebHost();
    // Tests point the store-host test at their own host name; empty restores the default.
    static void SetStoreWebHost(std::string host);
};

} // namespace Mirvalen::CrossPromo
