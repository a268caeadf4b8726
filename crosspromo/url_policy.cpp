/*
 * Splits an address into scheme, host and query by plain text search and answers the permission
 * and store-link questions from those pieces. Most questions start with Parse, and an address it
 * rejects is refused or contributes nothing to a link. ResolveLocation and ReplacePath cut the
 * original text instead of rebuilding it from the parsed pieces, so its port and letter case
 * survive. The one shared state is the store host name, which a mutex guards.
 */
#include "crosspromo/url_policy.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/web/web_request_payload.h"

namespace Mirvalen::CrossPromo {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

std::mutex storeHostMutex;
std::string storeHost;

// Where the authority ends: the first "/", "?" or "#" after "://".
std::size_t AuthorityEnd(std::string_view url, std::size_t start)
{
    const std::size_t end = url.find_first_of("/?#", start);
    return end == std::string_view::npos ? url.size() : end;
}

} // namespace

std::optional<ParsedUrl> UrlPolicy::Parse(std::string_view url)
{
    const std::size_t colon = url.find(':');
    // A colon at index 0 would leave an empty scheme, and front() below needs at least one
    // character.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    ParsedUrl parsed;
    parsed.scheme = Lower(url.substr(0, colon));
    if (!std::all_of(parsed.scheme.begin(), parsed.scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }) ||
        !std::isalpha(static_cast<unsigned char>(parsed.scheme.front()))) {
        return std::nullopt;
    }
    const std::size_t fragment = url.find('#');
    const std::size_t question = url.find('?');
    if (question != std::string_view::npos && question < fragment) {
        parsed.query = std::string(url.substr(question, fragment == std::string_view::npos ? url.npos : fragment - question));
    }
    if (url.substr(colon + 1, 2) != "//") return parsed;  // "market:..." and the like have no authority
    const std::size_t start = colon + 3;
    std::string_view authority = url.substr(start, AuthorityEnd(url, start) - start);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 host contains colons itself, so it is read up to its bracket: "[::1]:8080" gives
    // "::1", while "localhost:8080" is cut at the first colon.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parsed.host = Lower(authority.substr(1, close - 1));
    } else {
        parsed.host = Lower(authority.substr(0, authority.find(':')));
    }
    if (parsed.host.empty()) return std::nullopt;
    return parsed;
}

bool UrlPolicy::MayRequest(std::string_view url)
{
    const auto parsed = Parse(url);
    // Parse accepts "https:foo" with an empty host, so the host is tested as well.
    if (!parsed || parsed->host.empty()) return false;
    return parsed->scheme == "https" || (parsed->scheme == "http" && IsLoopback(parsed->host));
}

bool UrlPolicy::MayOpen(std::string_view url)
{
    const auto parsed = Parse(url);
    if (!parsed) return false;
    return parsed->scheme == "market" || MayRequest(url);
}

bool UrlPolicy::IsStoreHost(std::string_view url)
{
    const auto parsed = Parse(url);
    // Parse has lowered the host; the configured name is lowered too, or one set in mixed case
    // would not match.
    return parsed && !parsed->host.empty() && parsed->host.find(Lower(StoreWebHost())) != std::string::npos;
}

std::string UrlPolicy::ToMarketLink(std::string_view url)
{
    const auto parsed = Parse(url);
    return "market://details" + (parsed ? parsed->query : std::string());
}

std::string UrlPolicy::StoreDetailsLink(std::string_view bundleId, std::string_view utmSource)
{
    return "market://details" +
           Web::UrlEncodedPayload::CreateFromDictionary({{"id", std::string(bundleId)},
                                                         {"utm_source", std::string(utmSource)}})
               ->Payload();
}

std::optional<std::string> UrlPolicy::ResolveLocation(std::string_view requestUrl, std::string_view location)
{
    // A path such as "/a:b" does not pass as absolute, because "/" cannot stand in a scheme.
    if (Parse(location)) return std::string(location);
    // A location starting with "//" would name a host of its own, so it is not treated as a path
    // on the answering host.
    if (!location.starts_with('/') || location.starts_with("//")) return std::nullopt;
    const std::size_t scheme = requestUrl.find("://");
    if (scheme == std::string_view::npos) return std::nullopt;
    return std::string(requestUrl.substr(0, AuthorityEnd(requestUrl, scheme + 3))) + std::string(location);
}

std::optional<std::string> UrlPolicy::ReplacePath(std::string_view url, std::string_view path)
{
    const auto parsed = Parse(url);
    const std::size_t scheme = url.find("://");
    if (!parsed || parsed->host.empty() || scheme == std::string_view::npos) return std::nullopt;
    return std::string(url.substr(0, AuthorityEnd(url, scheme + 3))) + "/" + std::string(path);
}

std::string UrlPolicy::StoreWebHost()
{
    std::lock_guard lock(storeHostMutex);
    // A copy is returned, so the caller holds no reference into a string that another thread may
    // replace once the lock is released.
    return storeHost.empty() ? std::string(DefaultStoreWebHost) : storeHost;
}

void UrlPolicy::SetStoreWebHost(std::string host)
{
    std::lock_guard lock(storeHostMutex);
    storeHost = std::move(host);
}

} // namespace Mirvalen::CrossPromo
