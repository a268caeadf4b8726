/*
 * Runs the assets service against a loopback HTTP server and a cache folder on disk, and checks
 * what downloads, loads, cancels and a stop leave behind: result codes, callback counts, stored
 * files and the number of requests the server saw. The configuration has to be in place before
 * Start. Results that arrive later are awaited with PumpUntil, so checks placed before it show
 * what the call itself already decided. FileOutcome gathers the callbacks of plain file downloads,
 * while texture and bundle requests are kept and asked directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_request.h"
#include "core/assets/assets_request_status_code.h"
#include "core/assets/assets_service_test_support.h"
#include "core/assets/assets_utility.h"
#include "testing/test_images.h"

namespace Mirvalen::Assets::Testing {
namespace {

using namespace std::chrono_literals;
using Platform::LogType;
using ::Testing::TestImages::PngText;

// What a file download reported to its callbacks.
struct FileOutcome {
    std::vector<float> progress;
    // Counters rather than flags, so that a callback raised twice shows up as 2.
    int succeeded = 0;
    int failed = 0;
    // Null until an end callback has run. Holding it keeps the request readable after the service
    // has let go of it.
    std::shared_ptr<IAssetFileDownloadRequest> request;

    IAssetsService::ProgressCallback Progress()
    {
        // The callbacks capture this and write straight into the object, so a FileOutcome must
        // stay in place and outlive its download.
        return [this](float value) { progress.push_back(value); };
    }
    IAssetsService::FileCallback Succeeded()
    {
        return [this](const std::shared_ptr<IAssetFileDownloadRequest>& done) {
            ++succeeded;
            request = done;
        };
    }
    IAssetsService::FileCallback Failed()
    {
        return [this](const std::shared_ptr<IAssetFileDownloadRequest>& done) {
            ++failed;
            request = done;
        };
    }
    // True after either end; the counters then tell success from failure.
    bool Ended() const { return succeeded + failed > 0; }
};

// Adds a configuration of three resources under /assets to the service fixture. The bundle test
// writes its own instead, because it needs other resources.
class AssetsDownloadTest : public AssetsServiceTest {
protected:
    // One texture resource "logo" (required version `version`) on the loopback server.
    void ConfigureLogo(std::uint32_t version = 1, int timeout = 60000)
    {
        // Only "logo" takes the version argument; "banner" and "bundle" leave it out and keep the
        // default of 1. The time-out is in milliseconds.
        Configure(R"({"timeout":)" + std::to_string(timeout) + R"(,"serverConfig":{"url":")" + server.Url("/assets") +
                  R"("},"resources":[{"identifier":"logo","defaultVariant":{"serverRelativePath":"logo.png",
                  "requiredVersion":)" + std::to_string(version) + R"(}},
                  {"identifier":"banner","defaultVariant":{"serverRelativePath":"banner.png"}},
                  {"identifier":"bundle","defaultVariant":{"serverRelativePath":"bundle.bin"}}]})");
    }
    std::string LogoUrl() const { return server.Url("/assets/logo.png"); }
};

// Downloads one URL as version 1 and then as version 2, so the second file has to replace the
// first under the same name.
TEST_F(AssetsDownloadTest, ATemporaryPngIsStoredWithItsExtensionAndItsExactSideFile)
{
    server.Answer("/creatives/ad.png", {.body = PngText(), .contentType = "image/png"});
    ConfigureLogo();
    Start();
    const std::string url = server.Url("/creatives/ad.png?campaign=7");
    const std::string base = AssetsUtility::GetTemporaryFileBasePath(url);
    // The name joins the file's stem, "ad", with a hash of the whole URL, query included, so the
    // same file name under another campaign normally gets its own entry. The extension is absent
    // here because the content type decides it after the download.
    ASSERT_EQ(base, "Temp/ad_" + std::to_string(AssetsUtility::StableHash(url)));
    FileOutcome first;

    assets->DownloadTemporaryResource(url, 1, first.Progress(), first.Succeeded(), first.Failed());

    ASSERT_TRUE(PumpUntil([&] { return first.Ended(); }));
    ASSERT_EQ(first.succeeded, 1) << first.request->Error();
    EXPECT_EQ(ReadFile(Persistent(base + ".png")), PngText());
    EXPECT_EQ(ReadFile(Persistent(base + ".meta")), SideFile(1, "image/png", ".png"));
    // Nothing may remain under the name without the extension, or the cache would hold a second,
    // unlisted copy.
    EXPECT_FALSE(fs::exists(Persistent(base)));
    EXPECT_EQ(first.request->DestinationPath(), Persistent(base + ".png").string());
    EXPECT_EQ(first.request->DownloadedFileLocation(), base + ".png");
    EXPECT_EQ(first.request->FileUrl(), url);
    EXPECT_EQ(first.request->StatusCode(), AssetsRequestStatusCode::Success);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(first.progress.empty());
    EXPECT_FLOAT_EQ(first.progress.back(), 1.0f);
    EXPECT_EQ(assets->GetCachedTemporaryResourcePath(url), Persistent(base + ".png").string());

    // A newer version goes to the same name, not to "ad_N.png.png".
    FileOutcome second;
    // Version 2 is above the stored 1, so the cached copy does not count and the server is asked
    // again, which makes the request count 2. No progress callback is passed this time.
    assets->DownloadTemporaryResource(url, 2, {}, second.Succeeded(), second.Failed());
    ASSERT_TRUE(PumpUntil([&] { return second.Ended(); }));
    EXPECT_EQ(second.succeeded, 1);
    EXPECT_EQ(server.RequestCount("/creatives/ad.png"), 2U);
    EXPECT_FALSE(fs::exists(Persistent(base + ".png.png")));
    EXPECT_EQ(ReadFile(Persistent(base + ".meta")), SideFile(2, "image/png", ".png"));
    EXPECT_TRUE(assets->IsTemporaryResourceUpToDate(url, 2));

    assets->DeleteTemporaryResource(url);
    EXPECT_FALSE(fs::exists(Persistent(base + ".png")));
    // Removing the last entry takes the emptied folder with it.
    EXPECT_FALSE(fs::exists(Persistent("Temp")));
}

TEST_F(AssetsDownloadTest, AConfiguredPngKeepsItsExtensionAcrossARestart)
{
    server.Answer("/assets/banner.png", {.body = PngText(), .contentType = "image/png"});
    ConfigureLogo();
    Start();
    FileOutcome download;

    assets->DownloadResource("banner", download.Progress(), download.Succeeded(), download.Failed());

    // Checked before the first pump: the resource counts as downloading as soon as
    // DownloadResource returns.
    EXPECT_TRUE(assets->IsDownloadingResource("banner"));
    ASSERT_TRUE(PumpUntil([&] { return download.Ended(); }));
    ASSERT_EQ(download.succeeded, 1);
    EXPECT_EQ(download.request->DestinationPath(), Persistent("AssetBundles/banner.png").string());
    EXPECT_EQ(ReadFile(Persistent("AssetBundles/banner.meta")), SideFile(1, "image/png", ".png"));
    EXPECT_FALSE(assets->IsDownloadingResource("banner"));

    // After the restart the entry has to be found from what is on disk. The request count at the
    // end is still 1, so neither the second download nor the texture load went to the server.
    Restart();
    EXPECT_TRUE(fs::exists(Persistent("AssetBundles/banner.png")));
    EXPECT_TRUE(assets->IsResourceUpToDate("banner"));
    FileOutcome again;
    assets->DownloadResource("banner", again.Progress(), again.Succeeded(), again.Failed());
    // There is no pumping in between: a cache hit runs its callbacks before the call returns, with
    // a single progress value of 1.
    EXPECT_EQ(again.succeeded, 1);
    EXPECT_EQ(again.progress, std::vector<float>{1.0f});
    EXPECT_EQ(again.request->DestinationPath(), Persistent("AssetBundles/banner.png").string());
    auto texture = assets->LoadTexture("banner");
    EXPECT_TRUE(texture->IsSuccessful());
    EXPECT_EQ(server.RequestCount("/assets/banner.png"), 1U);
}

TEST_F(AssetsDownloadTest, ATemporaryCacheHitAnswersWithinTheCallWithoutARequest)
{
    ConfigureLogo();
    Start();
    const std::string url = server.Url("/creatives/hit.png");
    const std::string base = AssetsUtility::GetTemporaryFileBasePath(url);
    // The stored version equals the version 1 asked for below, which makes the entry up to date.
    // The server has no answer set for this URL, so a miss could not succeed.
    StoreEntry(base, PngText(), 1, "image/png", ".png");
    FileOutcome download;

    assets->DownloadTemporaryResource(url, 1, download.Progress(), download.Succeeded(), download.Failed());
    // The mip count of 1 and the final true must reach the texture; the checks on TextureLoadArgs
    // and IsLinear below cover them.
    auto texture = assets->LoadTemporaryTexture(url, 1, Platform::TextureFormat::RGBA32, 1, true);

    EXPECT_EQ(download.succeeded, 1);
    EXPECT_EQ(download.progress, std::vector<float>{1.0f});
    EXPECT_EQ(download.request->DestinationPath(), Persistent(base + ".png").string());
    ASSERT_TRUE(texture->IsDone());
    ASSERT_TRUE(texture->IsSuccessful());
    EXPECT_TRUE(texture->LoadedTexture()->IsLinear());
    EXPECT_EQ(texture->TextureLoadArgs().MipCount, 1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(AssetsDownloadTest, ASecondDownloadOfAVariantFailsAtOnceWith402)
{
    // The delay keeps the first download running while the next two calls are made.
    server.Answer("/assets/logo.png", {.body = PngText(), .contentType = "image/png", .delay = 300ms});
    ConfigureLogo();
    Start();

    auto first = assets->LoadTexture("logo");
    auto second = assets->LoadTexture("logo");
    FileOutcome third;
    assets->DownloadResource("logo", third.Progress(), third.Succeeded(), third.Failed());

    EXPECT_EQ(first->State(), AssetRequestState::Downloading);
    // The cast brings both sides to one interface type, so equality means that the running request
    // is the first texture request itself.
    EXPECT_EQ(assets->GetCurrentDownloadRequest("logo"), std::dynamic_pointer_cast<IAssetRequest>(first));
    ASSERT_TRUE(second->IsDone());
    EXPECT_EQ(second->StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);
    EXPECT_EQ(second->State(), AssetRequestState::Idle);
    // This refusal carries its own longer text, not the one GetMessage gives for 402, and the
    // trailing space is part of it.
    EXPECT_EQ(second->Error(), "Another request is already downloading the resource variant. Check if any request is "
                               "downloading the variant before starting the download. ");
    EXPECT_EQ(third.failed, 1);
    // A refused download also ends with progress 1, so progress alone does not tell success from
    // failure.
    EXPECT_EQ(third.progress, std::vector<float>{1.0f});
    EXPECT_EQ(third.request->StatusCode(), AssetsRequestStatusCode::AlreadyDownloading);

    ASSERT_TRUE(PumpUntil([&] { return first->IsDone(); }));
    EXPECT_TRUE(first->IsSuccessful());
    EXPECT_FALSE(assets->IsDownloadingResource("logo"));
    // Neither refused call reached the server.
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(AssetsDownloadTest, CancelFinishesTheRequestOnceWith499)
{
    // Ten bytes followed by a stall leave the download unfinished for as long as the test needs.
    server.Answer("/assets/logo.png", {.body = PngText(), .contentType = "image/png", .stallAfterBytes = 10});
    ConfigureLogo();
    Start();
    int finished = 0;
    auto request = assets->LoadTexture("logo", [&](const std::shared_ptr<ITextureRequest>&) { ++finished; });
    // The request must have reached the server, so that the cancel meets a running transfer.
    ASSERT_TRUE(server.WaitForRequests(1, 5s));

    assets->CancelDownload("logo");

    // Finished has been raised within the cancel, without a pump: AssetRequest::CancelDownload
    // completes the request before it tells the file download to stop.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(request->IsDone());
    EXPECT_FALSE(request->IsSuccessful());
    EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
    EXPECT_EQ(request->Error(), "Client closed the request.");
    EXPECT_EQ(request->State(), AssetRequestState::Idle);
    // The cancelled download reports its own end later; the request stays as it ended.
    ASSERT_TRUE(PumpUntil([&] { return !assets->IsDownloadingResource("logo"); }));
    // Finish returns at once when the request is done, so the late report changes neither the
    // count nor the code.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(request->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
    // The request is done and Idle by now, so a second cancel only logs a warning.
    request->CancelDownload();
    EXPECT_TRUE(log.Contains(LogType::Warning, "Cannot cancel request which is currently not downloading file."));
    EXPECT_FALSE(fs::exists(Persistent("AssetBundles/logo")));
}

// Each case starts with version 1 stored and version 2 required. That forces a download, and its
// failure must leave the old file and side file untouched.
TEST_F(AssetsDownloadTest, FailedDownloadsFailCleanlyAndKeepTheStoredCopy)
{
    struct Case {
        const char* name;
        ::Testing::HttpTestAnswer answer;
        std::int32_t code;
        const char* errorPart;
    };
    const std::string png = PngText();
    // Starting with a size_t makes the whole product a size_t; in 32-bit int arithmetic the
    // result, 2147483648, would be one too large.
    const std::size_t twoGigabytes = std::size_t{2} * 1024 * 1024 * 1024;
    // Two cases cut the image in different ways. Fifty bytes under the full announced length fail
    // as a transfer, with 1; seventy bytes sent as the whole answer arrive well and fail only when
    // the image is checked, with 200. The 2 GB case is refused for its announced length, since its
    // body is one byte.
    const Case cases[] = {
        {"not found", {.status = 404, .body = "missing"}, AssetsRequestStatusCode::BadWebRequest, "(404)"},
        {"server error", {.status = 503, .body = "busy"}, AssetsRequestStatusCode::ServerError, "(503)"},
        {"answer ends early",
         {.body = png.substr(0, 50), .contentType = "image/png", .announcedLength = png.size()},
         AssetsRequestStatusCode::UnknownError, ""},
        {"announces 2 GB",
         {.body = "x", .contentType = "image/png", .announcedLength = twoGigabytes},
         AssetsRequestStatusCode::BadWebRequest, "larger than the allowed"},
        {"whole answer, cut image", {.body = png.substr(0, 70), .contentType = "image/png"},
         AssetsRequestStatusCode::ResourceLoadFailed, "not usable"},
        {"stalls past the time-out", {.body = png, .contentType = "image/png", .stallAfterBytes = 10},
         AssetsRequestStatusCode::UnknownError, ""},
    };
    // The 300 ms time-out keeps the stalling case short.
    ConfigureLogo(2, 300);
    StoreEntry("AssetBundles/logo", png, 1, "image/png", ".png");
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round sets a new answer for the same path. Since the rounds before it failed,
        // version 1 is still stored and the service has to download again.
        server.Answer("/assets/logo.png", c.answer);
        int finished = 0;
        auto request = assets->LoadTexture("logo", [&](const std::shared_ptr<ITextureRequest>&) { ++finished; });

        // Both conditions are needed: a request can be done while the service still counts its
        // download as running, and the next round's load would then be refused with 402.
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone() && !assets->IsDownloadingResource("logo"); }));
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(request->IsSuccessful());
        EXPECT_EQ(request->StatusCode(), c.code);
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_EQ(request->LoadedTexture(), nullptr);
        EXPECT_EQ(ReadFile(Persistent("AssetBundles/logo.png")), png);
        EXPECT_EQ(ReadFile(Persistent("AssetBundles/logo.meta")), SideFile(1, "image/png", ".png"));
        // Listing the whole folder also reveals partial files left under other names. The names
        // are sorted because directory iteration has no fixed order.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(Persistent("AssetBundles"))) {
            left.push_back(entry.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"logo.meta", "logo.png"}));
    }
}

// Three resources each take another route to a loaded bundle, and a fourth then fails because its
// bundle's name is already in use.
TEST_F(AssetsDownloadTest, BundlesLoadFromMemoryTheCacheAndTheServer)
{
    using Platform::AssetBundle;
    const auto bytes = [](const std::string& name) {
        const auto file = AssetBundle::Build(name, {{"level.json", {'{', '}'}}});
        return std::string(file.begin(), file.end());
    };
    server.Answer("/assets/remote.bin", {.body = bytes("remote"), .contentType = "application/octet-stream"});
    Configure(R"({"serverConfig":{"url":")" + server.Url("/assets") + R"("},"resources":[
        {"identifier":"preloaded","defaultVariant":{"resourceName":"preloaded","serverRelativePath":"none.bin"}},
        {"identifier":"cached","defaultVariant":{"serverRelativePath":"cached.bin"}},
        {"identifier":"remote","defaultVariant":{"serverRelativePath":"remote.bin"}},
        {"identifier":"sameName","defaultVariant":{"serverRelativePath":"same.bin"}}]})");
    StoreEntry("AssetBundles/cached", bytes("cached"), 1, "application/octet-stream", "");
    // The file of "sameName" holds a bundle named "remote", the same name as the one the server
    // delivers.
    StoreEntry("AssetBundles/sameName", bytes("remote"), 1, "application/octet-stream", "");
    Start();
    auto preload = AssetBundle::LoadFromMemoryAsync(AssetBundle::Build("preloaded", {}));
    // The bundle has to be in memory before LoadBundle is called, as the server has no answer for
    // its path, none.bin.
    while (preload->KeepWaiting()) {
    }

    auto fromMemory = assets->LoadBundle("preloaded");
    auto fromCache = assets->LoadBundle("cached");
    auto fromServer = assets->LoadBundle("remote");

    ASSERT_TRUE(PumpUntil([&] { return fromMemory->IsDone() && fromCache->IsDone() && fromServer->IsDone(); }));
    // The same object is expected, not a second bundle loaded from the same bytes.
    EXPECT_EQ(fromMemory->Bundle(), preload->Bundle());
    EXPECT_TRUE(log.Contains(LogType::Info, "Loading asset bundle \"preloaded\" from memory..."));
    ASSERT_NE(fromCache->Bundle(), nullptr);
    EXPECT_EQ(fromCache->Bundle()->Name(), "cached");
    ASSERT_NE(fromServer->Bundle(), nullptr);
    EXPECT_EQ(fromServer->Bundle()->LoadAsset("level.json"), (std::vector<std::uint8_t>{'{', '}'}));
    EXPECT_EQ(ReadFile(Persistent("AssetBundles/remote.meta")), SideFile(1, "application/octet-stream", ""));
    // The single request is the one for remote.bin; memory and cache need none.
    EXPECT_EQ(server.Requests().size(), 1U);

    // This has to wait until fromServer is done. Its bundle then holds the name "remote", so the
    // cached file, though well formed, cannot be loaded beside it.
    auto clash = assets->LoadBundle("sameName");
    ASSERT_TRUE(PumpUntil([&] { return clash->IsDone(); }));
    EXPECT_FALSE(clash->IsSuccessful());
    EXPECT_EQ(clash->StatusCode(), AssetsRequestStatusCode::ResourceLoadFailed);
    EXPECT_EQ(clash->Error(), "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.");
}

// Stops the service while a texture download, a temporary file download and a bundle load are all
// under way.
TEST_F(AssetsDownloadTest, StoppingTheServiceMidDownloadEndsEveryRequestOnce)
{
    server.Answer("/assets/logo.png", {.body = PngText(), .contentType = "image/png", .stallAfterBytes = 10});
    server.Answer("/creatives/ad.png", {.body = PngText(), .contentType = "image/png", .stallAfterBytes = 10});
    ConfigureLogo();
    // Large enough to take several passes to load.
    const auto big = Platform::AssetBundle::Build(
        "big", {{"blob", std::vector<std::uint8_t>(3 * Platform::AssetBundleCreateRequest::SliceBytes, 7)}});
    StoreEntry("AssetBundles/bundle", std::string(big.begin(), big.end()), 1, "application/octet-stream", "");
    Start();
    int textureEnds = 0;
    int bundleEnds = 0;
    auto texture = assets->LoadTexture("logo", [&](const std::shared_ptr<ITextureRequest>&) { ++textureEnds; });
    auto bundle = assets->LoadBundle("bundle", [&](const std::shared_ptr<IBundleRequest>&) { ++bundleEnds; });
    FileOutcome temporary;
    assets->DownloadTemporaryResource(server.Url("/creatives/ad.png"), 1, temporary.Progress(), temporary.Succeeded(),
                                      temporary.Failed());
    // Two requests, not three, because the bundle is loaded from the cache.
    ASSERT_TRUE(server.WaitForRequests(2, 5s));
    ASSERT_EQ(bundle->State(), AssetRequestState::Loading);

    Core::Deinitialize();
    // Drops the test's own reference, so that it does not keep the stopped service alive for the
    // late reports.
    assets.reset();

    // No frame has been pumped since the stop, so the texture and bundle requests were ended
    // during the stop itself.
    EXPECT_EQ(textureEnds, 1);
    EXPECT_EQ(texture->StatusCode(), AssetsRequestStatusCode::ClientClosedRequest);
    EXPECT_EQ(bundleEnds, 1);
    EXPECT_FALSE(bundle->IsSuccessful());
    EXPECT_EQ(bundle->Bundle(), nullptr);
    // An abandoned load must not leave its bundle registered, or the name would stay taken for
    // later loads.
    EXPECT_TRUE(Platform::AssetBundle::GetAllLoadedAssetBundles().empty());
    // The downloads still report after the service is gone (and its instance freed by the frames that run): the
    // server's stop ends the stalled answers.
    server.Stop();
    // The file download is reachable only through the concrete AssetRequest, hence the cast. The
    // request keeps it after its own end.
    const auto textureFile = std::dynamic_pointer_cast<AssetRequest>(texture)->FileDownloadRequest();
    // Waiting for both ends also keeps a late callback from writing into `temporary` after the
    // test has returned.
    ASSERT_TRUE(PumpUntil([&] { return temporary.Ended() && textureFile->IsDone(); }));
    EXPECT_EQ(temporary.failed, 1);
    // Further frames give anything still queued the chance to raise a second end before the counts
    // are read again.
    pump.Frames(3);
    EXPECT_EQ(textureEnds, 1);
    EXPECT_EQ(bundleEnds, 1);
}

} // namespace
} // namespace Mirvalen::Assets::Testing
