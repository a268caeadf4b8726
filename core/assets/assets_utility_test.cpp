/*
 * Checks the pure functions behind cache paths and download URLs, and the mapping from download
 * codes to request codes. Nothing touches disk or network: tables of inputs are run in a loop and
 * each failure prints the input concerned. The tables pair accepted forms with close variations
 * that must be refused.
 */
#include "core/assets/assets_utility.h"

#include <gtest/gtest.h>

#include "core/assets/assets_request_status_code.h"

namespace Mirvalen::Assets {
namespace {

// The accepted "v1.2/file..name" shows that dots are judged per whole segment, not wherever two
// stand together. "a/../../secret" is refused at its first "..", without working out where the
// path would end.
TEST(AssetsUtilityTest, OnlyPathsThatStayUnderTheirRootAreSafe)
{
    struct Case {
        const char* path;
        bool safe;
    };
    const Case cases[] = {
        {"logo", true},
        {"ui/logo/hd.png", true},
        {"/ui/logo", true},  // leading separators are dropped, as the cache path does
        {"v1.2/file..name", true},
        {"", false},
        {"/", false},
        {"..", false},
        {"a/../../secret", false},
        {"a/./b", false},
        {"a//b", false},
        {"a/", false},
        {"%2e%2E/admin", false},
        {"a/.%2e", false},
        {"a\\..\\b", false},
        {"line\nbreak", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetsUtility::IsSafeRelativePath(c.path), c.safe) << c.path;
}

TEST(AssetsUtilityTest, OnlyHttpsAndLoopbackHttpAreFetched)
{
    struct Case {
        const char* url;
        bool fetched;
    };
    const Case cases[] = {
        {"https://cdn.example.com/a.png", true},
        {"HTTPS://cdn.example.com/a.png", true},
        {"http://127.0.0.1:8080/a.png", true},
        {"http://localhost/a.png", true},
        {"http://[::1]:9000/a", true},
        {"http://cdn.example.com/a.png", false},
        {"http://127.0.0.1.example.com/a", false},
        {"http://127.0.0.1@evil.example.com/a", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetsUtility::IsFetchableUrl(c.url), c.fetched) << c.url;
}

TEST(AssetsUtilityTest, CachePathsAndUrlsAreBuiltFromTheirParts)
{
    EXPECT_EQ(AssetsUtility::GetVariantCachePath("logo", ""), "AssetBundles/logo");
    EXPECT_EQ(AssetsUtility::GetVariantCachePath("logo", "hd"), "AssetBundles/logo/hd");
    // Both leading slashes are dropped, not just one; the same holds for the two trailing slashes
    // of the server URL below.
    EXPECT_EQ(AssetsUtility::GetFilePathInCache("//old/logo.png"), "AssetBundles/old/logo.png");
    EXPECT_EQ(AssetsUtility::CombineUrl("https://cdn/assets//", "/v2/logo.png"), "https://cdn/assets/v2/logo.png");

    // The URL carries a query, a fragment, an escaped character and two dots in its name, so each
    // step of the name building leaves a mark: only ".png" is cut, and "%" turns into "_".
    const std::string url = "https://cdn.example.com/ads/summer%20sale.v2.png?size=big#top";
    const std::string base = AssetsUtility::GetTemporaryFileBasePath(url);
    EXPECT_EQ(base, "Temp/summer_20sale.v2_" + std::to_string(AssetsUtility::StableHash(url)));
    EXPECT_NE(AssetsUtility::StableHash(url), AssetsUtility::StableHash(url + "x"));
    // The last segment ".." loses its final dot as an extension, leaving "."; with the hash
    // appended it is no longer a dot segment.
    EXPECT_TRUE(AssetsUtility::IsSafeRelativePath(AssetsUtility::GetTemporaryFileBasePath("https://cdn.example.com/../..")));
    // The bound is 2^31 inclusive, the magnitude of the lowest signed 32-bit value.
    EXPECT_LE(AssetsUtility::StableHash("any text at all"), 2147483648U);

    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("image/png"), ".png");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("image/jpg"), ".jpg");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("image/jpeg"), ".jpg");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("video/mp4"), ".mp4");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("text/html"), ".html");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("image/gif"), ".gif");
    // The lookup neither folds letter case nor strips parameters, so both of these give a file
    // without extension.
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("Image/PNG"), "");
    EXPECT_EQ(AssetsUtility::GetExtensionForMimeType("image/png; charset=binary"), "");
}

TEST(AssetsRequestStatusCodeTest, DownloadCodesMapOntoRequestCodes)
{
    // Most listed codes pass through unchanged, but 2 becomes 1 and 102 becomes 100. Codes with no
    // mapping of their own, such as 404 and -7, fall back to 1.
    const std::pair<std::int32_t, std::int32_t> mapping[] = {{0, 0},     {1, 1},     {2, 1},     {100, 100},
                                                             {101, 101}, {102, 100}, {400, 400}, {401, 401},
                                                             {500, 500}, {404, 1},   {-7, 1}};
    for (const auto& [download, request] : mapping) {
        EXPECT_EQ(AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(download), request) << download;
    }
    EXPECT_EQ(AssetsRequestStatusCode::GetMessage(402),
              "Already downloading the assets resource by another request.");
    // A code without a message gives an empty optional rather than an empty text.
    EXPECT_EQ(AssetsRequestStatusCode::GetMessage(403), std::nullopt);
}

} // namespace
} // namespace Mirvalen::Assets
