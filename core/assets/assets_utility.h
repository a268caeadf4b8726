// AssetsUtility: where the assets service keeps its files and where it fetches them from — the cache paths of
// configured variants and of temporary files, the extension a content type gives a stored file, the download URL of a
// variant, and the checks that keep names and URLs from configuration or servers inside their roots.
//
//   AssetsUtility::GetVariantCachePath("logo", "hd");                // "AssetBundles/logo/hd"
//   AssetsUtility::GetTemporaryFileBasePath("https://cdn/x/ad.png"); // "Temp/ad_<hash of the URL>"
//   AssetsUtility::IsFetchableUrl("http://example.com/a");           // false: only https, and http on loopback
//
// Cache paths are relative to the persistent-data directory and use "/". All functions are stateless and safe from
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Mirvalen::Assets {

class AssetsUtility {
public:
    static constexpr std::string_view ResourcesRelativePath = "AssetBundles";
    static constexpr std::string_view TemporaryFilesRelativePath = "Temp";

    // "AssetBundles/<resource>", followed by "/<variant>" when the variant has an identifier.
    static std::string GetVariantCachePath(std::string_view resourceIdentifier, std::string_view variantIdentifier);
    // "AssetBundles/" joined with `path` after its leading separators are dropped.
    static std::string GetFilePathInCache(std::string_view path);
    // "Temp/<the URL's file name without extension>_<a non-negative 32-bit hash of the whole URL>". The name keeps only
    // letters, digits, "-", "_" and "."; any other character becomes "_".
    static std::string GetTemporaryFileBasePath(std::string_view url);
    // The extension of a stored file by its content type (exact, letter case included); empty for any other type.
    static std::string_view GetExtensionForMimeType(std::string_view mimeType);
    // The server URL without its trailing "/", a "/", and the relative path without its leading "/".
    static std::string CombineUrl(std::string_view serverUrl, std::string_view relativePath);

    // Whether `path` may name something under a root it is joined to: not empty, not absolute after its leading
    // separators, no empty, "." or ".." segment (also percent-encoded), no backslash and no control character.
    static bool IsSafeRelativePath(std::string_view path);
    // https always; http only to this device's loopback (127.0.0.0/8, "localhost", "[::1]"), which the tests' servers
    // use. Nothing else is fetched.
    static bool IsFetchableUrl(std::string_view url);

    // A stable 32-bit hash of `text` (FNV-1a), taken as an absolute value without overflow.
    static std::uint32_t StableHash(std::string_view text);
};

} // namespace Mirvalen::Assets
