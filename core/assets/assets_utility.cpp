/*
 * Turns identifiers and URLs into cache paths and download URLs, and decides which paths and URLs
 * are acceptable. The builders only join and trim text without validating it, so a caller has to
 * run IsSafeRelativePath or IsFetchableUrl itself. The private helpers work on views into the
 * caller's text and allocate nothing.
 */
#include "core/assets/assets_utility.h"

#include <cctype>

namespace Mirvalen::Assets {

namespace {

// Only `text` is lowered, so `prefix` has to be given in lower case or its capitals never match.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

std::string_view DropLeadingSeparators(std::string_view path)
{
    while (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
    return path;
}

// A segment that is "." or ".." once "%2e" (any letter case) is read as ".".
bool IsDotSegment(std::string_view segment)
{
    int dots = 0;
    // Each pass consumes one dot in either spelling and counts it, so ".%2e" gives 2 and is
    // refused, while "..." gives 3 and is an ordinary name. An empty segment gives 0 and is left
    // to the caller.
    for (std::size_t i = 0; i < segment.size(); ++dots) {
        if (segment[i] == '.') {
            ++i;
        } else if (segment.substr(i, 3) == "%2e" || segment.substr(i, 3) == "%2E") {
            i += 3;
        } else {
            return false;
        }
    }
    return dots == 1 || dots == 2;
}

// The file name of a URL: its last path segment, without query and fragment.
std::string_view FileNameOfUrl(std::string_view url)
{
    // Cutting at the earlier of the two marks comes first, because a query may contain slashes of
    // its own. With neither present the minimum is npos and the whole URL stays.
    url = url.substr(0, std::min(url.find('?'), url.find('#')));
    const auto scheme = url.find("://");
    if (scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    const auto slash = url.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
}

bool IsLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "[::1]") return true;
    // The prefix alone would accept "127.0.0.1.example.com"; demanding digits and exactly three
    // dots rules that out.
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

} // namespace

std::string AssetsUtility::GetVariantCachePath(std::string_view resourceIdentifier, std::string_view variantIdentifier)
{
    // Appended piecewise: "/" + std::string(...) draws a false -Wrestrict from GCC 12 at -O2.
    std::string path(ResourcesRelativePath);
    path.append("/").append(resourceIdentifier);
    if (!variantIdentifier.empty()) path.append("/").append(variantIdentifier);
    return path;
}

std::string AssetsUtility::GetFilePathInCache(std::string_view path)
{
    return std::string(ResourcesRelativePath) + "/" + std::string(DropLeadingSeparators(path));
}

std::string AssetsUtility::GetTemporaryFileBasePath(std::string_view url)
{
    // The readable part may be empty or shared by several URLs; the hash of the full URL, query
    // included, tells them apart. For ".../ads/summer%20sale.v2.png?size=big" the name is cut to
    // "summer%20sale.v2" and becomes "summer_20sale.v2".
    std::string_view fileName = FileNameOfUrl(url);
    const auto dot = fileName.rfind('.');
    if (dot != std::string_view::npos) fileName = fileName.substr(0, dot);
    std::string name;
    for (char c : fileName) {
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        name += kept ? c : '_';
    }
    return std::string(TemporaryFilesRelativePath) + "/" + name + "_" + std::to_string(StableHash(url));
}

std::string_view AssetsUtility::GetExtensionForMimeType(std::string_view mimeType)
{
    if (mimeType == "video/mp4") return ".mp4";
    if (mimeType == "text/html") return ".html";
    if (mimeType == "image/png") return ".png";
    if (mimeType == "image/gif") return ".gif";
    if (mimeType == "image/jpg" || mimeType == "image/jpeg") return ".jpg";
    return {};
}

std::string AssetsUtility::CombineUrl(std::string_view serverUrl, std::string_view relativePath)
{
    while (serverUrl.ends_with('/')) serverUrl.remove_suffix(1);
    while (relativePath.starts_with('/')) relativePath.remove_prefix(1);
    return std::string(serverUrl) + "/" + std::string(relativePath);
}

bool AssetsUtility::IsSafeRelativePath(std::string_view path)
{
    // Leading separators go first because GetFilePathInCache drops them too; both must agree on
    // what the path means.
    path = DropLeadingSeparators(path);
    if (path.empty()) return false;
    for (char c : path) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    while (true) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // A trailing slash leaves an empty last segment, so "a/" is refused just like "a//b".
        if (segment.empty() || IsDotSegment(segment)) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

bool AssetsUtility::IsFetchableUrl(std::string_view url)
{
    // The bare scheme is 8 characters long, so something has to follow it. The host is not
    // examined for https.
    if (StartsWithIgnoringCase(url, "https://")) return url.size() > 8;
    if (!StartsWithIgnoringCase(url, "http://")) return false;
    std::string_view authority = url.substr(7);
    // The authority ends at the first "/", "?" or "#", so an "@" further on in the path or query
    // does not count.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;  // user information hides the real host
    std::string_view host = authority;
    if (host.starts_with('[')) {
        // The colons inside brackets belong to the address, so "[::1]:9000" is cut after the
        // bracket. With no closing bracket npos + 1 wraps to 0, the host becomes empty and the URL
        // is refused.
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string lowered;
    for (char c : host) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return IsLoopbackHost(lowered);
}

std::uint32_t AssetsUtility::StableHash(std::string_view text)
{
    // Temporary files are found again by this value, so changing the calculation would leave the
    // stored ones under names no lookup produces.
    std::uint32_t hash = 2166136261U;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    // The hash read as a signed 32-bit number, and its magnitude as an unsigned one (which holds even 2^31).
    const auto asSigned = static_cast<std::int32_t>(hash);
    // Unsigned subtraction wraps instead of overflowing: 4294967295 reads as -1 and gives 1, and
    // 2147483648 gives itself.
    return asSigned < 0 ? 0U - hash : hash;
}

} // namespace Mirvalen::Assets
