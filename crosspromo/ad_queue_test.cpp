/*
 * Checks the rotation and the prefetch of ad queues at two levels. The rotation tests build an
 * AdQueue by hand and write local paths straight into the ads, so they need neither a server nor a
 * running service. The prefetch tests push an inventory through the service, let the loopback
 * server answer, and judge the result by the requests counted per path. In both, ads are shared
 * pointers, so a path written into an ad after it was queued is seen by the queue as well.
 */
#include "crosspromo/ad_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crosspromo/cross_promo_test_support.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

// The rotation on its own: ads whose creatives are "on disk" when the test says so, no downloads.
class AdQueueRotationTest : public ::testing::Test {
protected:
    // The package manager is reached through Current() and outlives a single test, so installed
    // apps are cleared both before and after. Otherwise an "app1" left by one test would make
    // another test's queue skip that ad.
    AdQueueRotationTest() { Platform::Vendors::PackageManager::Current().Reset(); }
    ~AdQueueRotationTest() override { Platform::Vendors::PackageManager::Current().Reset(); }

    ::Testing::CleanFramework framework;
    ::Testing::LogCapture log;
};

TEST_F(AdQueueRotationTest, RequestsAndImpressionsFollowTheTracedRotation)
{
    // A script of "R" (take the next ad: its index, or "-" for none), "I" (its impression) and "+n" (ad n's creative
    // arrives). Ads are "app<i>"; `ready` have their creatives from the start; `installed` are on the device.
    struct Case {
        std::string name;
        int ads;
        std::set<int> ready;
        std::set<int> installed;
        std::string script;
        std::string expected;
    };
    // In the first row ad 2 has no creative at the third request, so that request falls back to ad
    // 0. Once "+2" has run, ad 2 is served twice in a row before the rotation goes on with 0 and
    // 1. In the fifth row ad 0 stays without a creative throughout, so both requests after "+1"
    // give ad 1.
    const std::vector<Case> cases = {
        {"a late ad is caught up once it arrives, and its impression skips the next ad once", 3, {0, 1}, {},
         "R I R I R I +2 R I R I R I R", "0 1 0 2 2 0 1"},
        {"an index advanced past the end wraps to the start", 2, {0, 1}, {}, "R I R I R I R", "0 1 0 1"},
        {"installed apps are skipped every time", 3, {0, 1, 2}, {1}, "R I R I R I R", "0 2 0 2"},
        {"all installed: never available", 2, {0, 1}, {0, 1}, "R I R", "- -"},
        {"nothing ready: nothing until a creative arrives", 2, {}, {}, "R +1 R I R", "- 1 1"},
        {"an empty inventory has nothing", 0, {}, {}, "R I R", "- -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& packages = Platform::Vendors::PackageManager::Current();
        // All rows run inside one test, so the fixture's own reset does not separate them; each
        // row has to clear the installs of the row before it.
        packages.Reset();
        for (int i : c.installed) packages.Install("app" + std::to_string(i));
        AdQueue queue("default", std::make_shared<CrossPromoContext>());
        std::vector<std::shared_ptr<AdData>> ads;
        for (int i = 0; i < c.ads; ++i) {
            auto ad = std::make_shared<AdData>();
            // The identifier has to be spelled exactly like the package installed above, as that
            // match is what marks the ad's app as being on the device.
            ad->internalIdentifier = "app" + std::to_string(i);
            ad->remoteContentAssetUrl = "https://cdn.example/" + std::to_string(i) + ".mp4";
            // Only the path string is set and no file is written. An ad outside `ready` keeps an
            // empty path, which is how it counts as still waiting for its creative.
            if (c.ready.contains(i)) ad->localContentAssetUrl = "/cache/" + std::to_string(i) + ".mp4";
            queue.Add(ad);
            ads.push_back(ad);
        }
        std::istringstream script(c.script);
        std::string step;
        std::string shown;
        while (script >> step) {
            if (step == "I") {
                // An impression is replayed even when the request before it returned nothing, as
                // in "R I R" with no ads, so advancing an empty or fully installed queue is
                // covered too.
                queue.Advance();
            } else if (step[0] == '+') {
                // "+2" becomes index 2 and fills in that ad's path. The queue is not told: it
                // holds the same object and has to notice the path at its next request.
                ads[static_cast<std::size_t>(std::stoi(step.substr(1)))]->localContentAssetUrl = "/cache/late.mp4";
            } else {
                // The first flag asks for a host page and the second for a video, so here an ad
                // needs its creative only.
                const auto ad = queue.GetNextReadyQueueElement(false, true);
                std::string index = "-";
                for (std::size_t i = 0; i < ads.size(); ++i) {
                    // Ads are compared by pointer, not by content. A null result equals none of
                    // them, so the index stays "-".
                    if (ads[i] == ad) index = std::to_string(i);
                }
                shown += (shown.empty() ? "" : " ") + index;
            }
        }
        EXPECT_EQ(shown, c.expected);
    }
}

// The ad has neither a creative nor a host page, so asking for either one rules it out. With both
// flags false nothing is required, and the same ad counts as available.
TEST_F(AdQueueRotationTest, AnAdMissingARequiredAssetIsNeverReady)
{
    AdQueue queue("default", std::make_shared<CrossPromoContext>());
    auto noVideo = std::make_shared<AdData>();
    queue.Add(noVideo);
    EXPECT_FALSE(queue.IsNextAdAvailable(false, true)) << "a video is required";
    EXPECT_TRUE(queue.IsNextAdAvailable(false, false));
    EXPECT_FALSE(queue.IsNextAdAvailable(true, false)) << "a host page is required";
}

// Five addresses are used because the manager has three slots by default. If a failure kept its
// slot, the fourth and fifth requests would stay in the waiting queue and only three errors would
// be logged.
TEST_F(AdQueueRotationTest, WithoutAnAssetsServiceEveryDownloadFailsAndGivesItsSlotBack)
{
    auto context = std::make_shared<CrossPromoContext>();
    for (int i = 0; i < 5; ++i) {
        auto ad = std::make_shared<AdData>();
        ad->remoteContentAssetUrl = "https://cdn.example/" + std::to_string(i) + ".mp4";
        context->downloads.QueueAssetDownload(ad->remoteContentAssetUrl, true, ad, AdQueue::DownloadPriority);
    }
    // No frame is pumped before these checks: without a service each request fails inside its own
    // QueueAssetDownload call.
    EXPECT_EQ(context->downloads.ActiveDownloads(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 5u);
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Could not download asset https://cdn.example/4.mp4"));
}

// The queues' prefetch over the real assets service and the loopback content server.
class AdQueuePrefetchTest : public CrossPromoTest {};

// The creative of the first ad answers 404 while the second one succeeds. The unit must become
// available through the second ad, and the third must stay untouched until an impression asks for
// more.
TEST_F(AdQueuePrefetchTest, AFailedFirstCreativeDoesNotKeepTheAdsBehindItFromBeingFetched)
{
    ServeCreative("/cr/0.mp4", {}, 404);
    ServeCreative("/cr/1.mp4");
    ServeCreative("/cr/2.mp4");
    const auto service = StartWithFakeSource();
    Push(AdUnit::EmbeddedSquare, {Entry("app0", server.Url("/cr/0.mp4")), Entry("app1", server.Url("/cr/1.mp4")),
                                  Entry("app2", server.Url("/cr/2.mp4"))});
    // Two in advance for the embedded square: the first two ads are asked for although the first is still on its way.
    ASSERT_TRUE(PumpUntil([&] {
        // Both conditions are needed. The second creative can arrive while the first is still
        // failing, and the error checked below is logged only when that download has ended.
        return service->IsAdAvailable(AdUnit::EmbeddedSquare) && service->AssetsDownloadManager().ActiveDownloads() == 0;
    }));
    EXPECT_TRUE(log.Contains(LogType::Info, "[CP] Starting assets prewarm for placement default"));
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Could not download asset " + server.Url("/cr/0.mp4")));
    EXPECT_EQ(server.RequestCount("/cr/1.mp4"), 1u);
    EXPECT_EQ(server.RequestCount("/cr/2.mp4"), 0u);

    // The impression asks for one more ad: the failed one is not tried again, the next one is fetched.
    service->ExecuteImpression(AdUnit::EmbeddedSquare, ShownAt("default"), true);
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount("/cr/2.mp4") == 1; }));
    // A few more frames give a wrongly repeated request for the first creative time to reach the
    // server before its count is checked.
    pump.Frames(5);
    EXPECT_EQ(server.RequestCount("/cr/0.mp4"), 1u);
    std::size_t reported = 0;
    // Each comparison adds 0 or 1, so the sum is the number of failure messages in the whole log,
    // whichever address they name.
    for (const auto& message : log.Messages()) reported += message.text.find("[CP] Could not download asset") != std::string::npos;
    EXPECT_EQ(reported, 1u) << "a failure is reported once";
}

// The setting is an upper bound: 5 fetches only the 3 ads there are, and with all three apps
// installed it fetches none.
TEST_F(AdQueuePrefetchTest, HowManyAdsAreFetchedInAdvanceFollowsTheUnitConfiguration)
{
    struct Case {
        std::string banner;
        std::set<int> installed;
        std::size_t fetched;
    };
    const Case cases[] = {
        {R"({"adsDownloadedInAdvance":0})", {}, 0},
        {R"({"adsDownloadedInAdvance":1})", {}, 1},
        {R"({"adsDownloadedInAdvance":5})", {}, 3},
        {R"({"adsDownloadedInAdvance":5})", {0, 1, 2}, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner + " installed " + std::to_string(c.installed.size()));
        packages.Reset();
        for (int i : c.installed) packages.Install("app" + std::to_string(i));
        // The server is shared by the rows and counts requests per path. A prefix of its own for
        // each row, "/r0/" then "/r1/", keeps the requests of earlier rows out of the sum.
        const std::string prefix = "/r" + std::to_string(run++) + "/";
        // Image creatives: the banner unit takes no videos.
        for (int i = 0; i < 3; ++i) ServeCreative(prefix + std::to_string(i) + ".png");
        // The argument is a piece of JSON that starts with a comma, so it continues an object that
        // is already open.
        const auto service = StartWithFakeSource(R"(,"bannerConfiguration":)" + c.banner);
        std::vector<WaterfallEntry> entries;
        for (int i = 0; i < 3; ++i) {
            entries.push_back(Entry("app" + std::to_string(i), server.Url(prefix + std::to_string(i) + ".png")));
        }
        Push(AdUnit::Banner, entries);
        PumpUntil([&] { return service->AssetsDownloadManager().ActiveDownloads() == 0; });
        // The extra frames let downloads beyond the expected number show up. Without them a row
        // expecting 0 could pass too early.
        pump.Frames(3);
        std::size_t fetched = 0;
        for (int i = 0; i < 3; ++i) fetched += server.RequestCount(prefix + std::to_string(i) + ".png");
        EXPECT_EQ(fetched, c.fetched);
        // The services are taken down inside the loop because the next row starts them again with
        // a different banner configuration.
        Core::Deinitialize();
        pump.Frame();
    }
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
