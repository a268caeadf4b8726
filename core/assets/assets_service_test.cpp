/*
 * Runs the assets service inside the fixture: a test writes a "CoreAssets" configuration node,
 * lays out cache files where it needs them, and only then starts the framework, because the
 * service cleans its cache during that start. Configuration and files therefore have to be in
 * place before Start(), and `assets` is usable only after it. A download finishes while frames are
 * pumped, whereas a refused request is already done when it is returned. The checks look at the
 * request, the files left on disk, the log and the requests the loopback server received.
 */
#include "core/assets/assets_service.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/assets/assets_request_status_code.h"
#include "core/assets/assets_service_test_support.h"
#include "core/assets/assets_utility.h"
#include "core/exception_types.h"
#include "testing/test_images.h"

namespace Mirvalen::Assets::Testing {
namespace {

using Platform::LogType;
using ::Testing::TestImages::PngText;

// Moves the file's last access `days` into the past, as days without a reader would.
void SetLastAccess(const fs::path& file, int days)
{
    const auto then = std::chrono::system_clock::now() - std::chrono::hours(24 * days);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(then.time_since_epoch()).count();
    // The first entry is the access time, the second the modification time. UTIME_OMIT leaves the
    // latter as it was, so the file merely looks unread, not rewritten.
    struct timespec times[2] = {{seconds, 0}, {0, UTIME_OMIT}};
    // A fatal assertion leaves only this helper; the calling test carries on after it.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

TEST_F(AssetsServiceTest, TexturesLoadFromThePackageTheOlderLayoutTheCacheOrTheServerInThatOrder)
{
    // The only path given an answer is the one the last resource needs. The configured server URL
    // ends in "/assets/", so "server.png" is requested as "/assets/server.png".
    server.Answer("/assets/server.png", {.body = PngText(), .contentType = "image/png"});
    // Each resource can be satisfied from one place only. The package copy declares version 2
    // without any required version, which triggers the warning checked at the end, while the
    // cached entry needs version 3 and is stored as exactly 3.
    Configure(R"({"serverConfig":{"url":")" + server.Url("/assets/") + R"("},"resources":[
        {"identifier":"fromPackage","defaultVariant":{"serverRelativePath":"package.png",
         "streamingAssetsPath":"Textures/package.png","versionInStreamingAssets":2}},
        {"identifier":"fromOlderLayout","variants":[{"identifier":"hd","serverRelativePath":"old/logo.png"}]},
        {"identifier":"fromCache","defaultVariant":{"serverRelativePath":"cached.png","requiredVersion":3}},
        {"identifier":"fromServer","defaultVariant":{"serverRelativePath":"server.png"}}]})");
    directory.Write(Platform::Application::StreamingAssetsPath() / "Textures/package.png", PngText());
    // The older layout files an entry under its server path instead of its identifiers. The
    // extension is part of the base path here, so the side file is "logo.png.meta" and records an
    // empty extension.
    StoreEntry("AssetBundles/old/logo.png", PngText(), 1, "application/octet-stream", "");
    StoreEntry("AssetBundles/fromCache", PngText(), 3, "image/png", ".png");
    Start();
    // What a configured variant may still be moved from survives the start-up's clean-up.
    ASSERT_TRUE(fs::exists(Persistent("AssetBundles/old/logo.png")));

    // A null `variant` selects the overload without one. `requestsAfter` is the server's running
    // total, not the number of requests made by this case alone.
    struct Case {
        const char* resource;
        const char* variant;
        const char* logged;
        std::size_t requestsAfter;
    };
    const Case cases[] = {
        {"fromPackage", nullptr, "Loading resource \"fromPackage\" from streaming assets...", 0},
        {"fromOlderLayout", "hd", "Moving resource \"fromOlderLayout\" variant \"hd\" to the new path...", 0},
        {"fromCache", nullptr, "Loading resource \"fromCache\" from local cache...", 0},
        {"fromServer", nullptr, "Downloading resource \"fromServer\" from remote server...", 1},
    };
    // The order of the cases matters for the totals: the first three must leave the server at 0
    // requests, and only the last raises it to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        int finished = 0;
        // Counts the calls so that a callback fired twice is caught as well as one never fired. It
        // captures a local of this iteration, so the request has to end before the iteration does,
        // which the pumping below waits for.
        auto ended = [&](const std::shared_ptr<ITextureRequest>&) { ++finished; };
        auto request = c.variant ? assets->LoadTexture(c.resource, c.variant, ended) : assets->LoadTexture(c.resource, ended);

        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
        EXPECT_TRUE(request->IsSuccessful()) << request->Error();
        EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::Success);
        EXPECT_EQ(request->State(), AssetRequestState::Idle);
        EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
        EXPECT_EQ(finished, 1);
        ASSERT_NE(request->LoadedTexture(), nullptr);
        EXPECT_EQ(request->LoadedTexture()->Width(), 3);
        // The log keeps the messages of earlier cases too; since each text names its resource, an
        // older line cannot satisfy a later case.
        EXPECT_TRUE(log.Contains(LogType::Info, c.logged));
        EXPECT_EQ(server.Requests().size(), c.requestsAfter);
    }
    EXPECT_TRUE(log.Contains(LogType::Warning, "Resource \"fromPackage\" version in streaming assets is higher than "
                                               "required. It can cause unexpected error in future updates."));
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles/old/logo.png")));
    // The moved data has no ".png" because the side file's empty extension moves along with it:
    // the new base path "AssetBundles/fromOlderLayout/hd" is also the data path.
    EXPECT_EQ(ReadFile(Persistent("AssetBundles/fromOlderLayout/hd")), PngText());
    EXPECT_TRUE(fs::exists(Persistent("AssetBundles/fromOlderLayout/hd.meta")));
    // Here the extension comes from the answer's content type, "image/png", rather than from the
    // name in the server path.
    EXPECT_EQ(ReadFile(Persistent("AssetBundles/fromServer.png")), PngText());
}

TEST_F(AssetsServiceTest, StartUpRemovesWhatNoResourceNamesAndTemporaryFilesUnreadForTooLong)
{
    // The retention of 7 is bracketed by the two temporary files below, last read 8 and 6 days
    // ago, so one falls on each side of the limit.
    Configure(R"({"temporaryResourcesRetention":7,"resources":[
        {"identifier":"kept","defaultVariant":{"serverRelativePath":"kept.png"}},
        {"identifier":"withVariants","variants":[{"identifier":"a"},{"identifier":"b"}]}]})");
    StoreEntry("AssetBundles/kept", PngText(), 1, "image/png", ".png");
    StoreEntry("AssetBundles/withVariants/a", "bundle", 1, "application/octet-stream", "");
    StoreEntry("AssetBundles/gone/x", PngText(), 1, "image/png", ".png");
    // Side files cut short or overwritten with garbage: one of an unconfigured entry, one of a configured variant.
    directory.Write(Persistent("AssetBundles/corrupt"), "data");
    // The entry "corrupt" is named by no resource, so it has to go even though its side file
    // cannot be parsed. The same damage on the configured variant "b" must not remove it.
    directory.Write(Persistent("AssetBundles/corrupt.meta"), "{\"fileVersion\":[[[");
    directory.Write(Persistent("AssetBundles/withVariants/b"), "data");
    directory.Write(Persistent("AssetBundles/withVariants/b.meta"), "\x01\x02 not json");
    StoreEntry("Temp/old_1", PngText(), 1, "image/png", ".png");
    StoreEntry("Temp/recent_2", PngText(), 1, "image/png", ".png");
    // Set after the files are written and before the start that judges them. Only the data file is
    // aged; its fresh side file must still be removed with it.
    SetLastAccess(Persistent("Temp/old_1.png"), 8);
    SetLastAccess(Persistent("Temp/recent_2.png"), 6);

    Start();

    // Checked straight after the start without pumping a frame, so the clean-up has to be complete
    // once initialization reports success. "AssetBundles/gone" is a folder: emptying it is not
    // enough, it must disappear too.
    const struct {
        const char* path;
        bool exists;
    } expected[] = {
        {"AssetBundles/kept.png", true},       {"AssetBundles/kept.meta", true},
        {"AssetBundles/withVariants/a", true}, {"AssetBundles/withVariants/a.meta", true},
        {"AssetBundles/gone", false},          {"AssetBundles/corrupt", false},
        {"AssetBundles/corrupt.meta", false},  {"AssetBundles/withVariants/b.meta", true},
        {"Temp/old_1.png", false},             {"Temp/old_1.meta", false},
        {"Temp/recent_2.png", true},           {"Temp/recent_2.meta", true},
    };
    for (const auto& e : expected) EXPECT_EQ(fs::exists(Persistent(e.path)), e.exists) << e.path;
    EXPECT_TRUE(log.Contains(LogType::Info, "Removed undefined assets resource from the cache: AssetBundles/gone/x.png"));
    EXPECT_TRUE(log.Contains(LogType::Info, "Removed undefined assets resource from the cache: AssetBundles/corrupt"));
    EXPECT_TRUE(log.Contains(LogType::Info, "Removed unused assets temporary file from the cache: Temp/old_1.png"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "The side file of cached \"AssetBundles/withVariants/b\" cannot be read"));
    EXPECT_TRUE(assets->IsResourceUpToDate("kept"));
    // Variant "b" keeps its files but does not count as cached, since no version can be read from
    // its side file.
    EXPECT_FALSE(assets->IsResourceUpToDate("withVariants", "b"));
}

TEST_F(AssetsServiceTest, NamesAndUrlsFromTheConfigurationNeverLeaveTheCacheOrReachOtherServers)
{
    // Each resource breaks one rule: an identifier that climbs out of the cache folder, a server
    // path that climbs out of the server root, the same climb percent-encoded, plain http to a
    // host that is not loopback, and a scheme other than http or https.
    Configure(R"({"serverConfig":{"url":")" + server.Url("/assets") + R"("},"resources":[
        {"identifier":"../outside","defaultVariant":{"serverRelativePath":"a.png"}},
        {"identifier":"upward","defaultVariant":{"serverRelativePath":"../../admin/secret.png"}},
        {"identifier":"encoded","defaultVariant":{"serverRelativePath":"%2e%2e/secret.png"}},
        {"identifier":"plainHttp","defaultVariant":{"serverRelativePath":"a.png",
         "customServerConfig":{"url":"http://assets.example.com"}}},
        {"identifier":"fileScheme","defaultVariant":{"serverRelativePath":"passwd",
         "customServerConfig":{"url":"file:///etc"}}}]})");
    // "AssetBundles/../outside" would resolve to this file. Its side file claims version 9, so
    // following the identifier would find a complete cache entry to load, and the deletion below
    // would remove it.
    directory.Write(Persistent("outside"), "mine");
    directory.Write(Persistent("outside.meta"), SideFile(9, "image/png", ""));
    Start();

    for (const char* resource : {"../outside", "upward", "encoded", "plainHttp", "fileScheme"}) {
        SCOPED_TRACE(resource);
        auto request = assets->LoadTexture(resource);
        // No frame is pumped first: a refusal is decided inside LoadTexture and never waits for a
        // download.
        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->IsSuccessful());
        EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::BadWebRequest);
        // Deleting has to respect the same limits as loading; the contents of "outside" are
        // compared after the loop.
        assets->DeleteCachedResource(resource);
    }
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(ReadFile(Persistent("outside")), "mine");
    EXPECT_TRUE(fs::exists(Persistent("outside.meta")));
    EXPECT_TRUE(log.Contains(LogType::Error, "Refused to download \"http://assets.example.com/a.png\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "Refused the server path \"../../admin/secret.png\""));
}

TEST_F(AssetsServiceTest, UnknownResourcesAndVariantsAreArgumentErrors)
{
    // "red" is listed before "blue"; the default variants are later added the other way round to
    // tell the two orders apart.
    Configure(R"({"resources":[{"identifier":"skins","variants":[{"identifier":"red"},{"identifier":"blue"}]}]})");
    Start();
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    // These run before any default variant is added, which the last case depends on: with a
    // default in place, "skins" alone would resolve to a variant.
    const Case cases[] = {
        {[&] { assets->LoadTexture("missing"); }, "Could not find resource named \"missing\" in Assets config."},
        {[&] { assets->LoadTexture("skins", "green"); },
         "Variant with identifier \"green\" does not exist in \"skins\" resource."},
        {[&] { assets->IsResourceUpToDate("skins"); },
         "Resource with identifier \"skins\" contains at least one variant. None from default variants were found. "
         "Use GetVariant with variantName instead."},
    };
    // The message is compared in full. An exception of another type is not caught here and fails
    // the test through the framework.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ArgumentException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The selected variant is the first of the list that is a default variant, whatever order they were added in.
    assets->AddDefaultVariant("blue");
    assets->AddDefaultVariant("red");
    // The list of defaults keeps the order of adding, yet the path below ends in "red", the first
    // match in the configuration's own list.
    EXPECT_EQ(assets->GetDefaultVariants(), (std::vector<std::string>{"blue", "red"}));
    EXPECT_EQ(assets->GetCachedResourcePath("skins"), Persistent("AssetBundles/skins/red").string());
    // Default variants live only as long as the running service; a restart begins with none.
    Restart();
    EXPECT_TRUE(assets->GetDefaultVariants().empty());
}

} // namespace
} // namespace Mirvalen::Assets::Testing
