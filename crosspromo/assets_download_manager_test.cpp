/*
 * Runs a download manager against a loopback server whose answers can be delayed or made to fail,
 * and checks which requests arrive, in what order, and which ads receive the path. The fixture
 * starts the services first because the manager takes the assets service from Core whenever it
 * starts a download. Tests pump frames until a condition holds, then count the server's requests;
 * where completion inside the call is the point, they check without pumping.
 */
#include "crosspromo/assets_download_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/cross_promo_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using namespace std::chrono_literals;
using Platform::LogType;

class AssetsDownloadManagerTest : public CrossPromoTest {
protected:
    AssetsDownloadManagerTest() { StartWithFakeSource(); }

    std::shared_ptr<AdData> Ad() { return ads.emplace_back(std::make_shared<AdData>()); }
    // The paths of the server's requests, in the order they arrived.
    std::vector<std::string> Arrivals() const
    {
        std::vector<std::string> paths;
        for (const auto& request : server.Requests()) paths.push_back(request.path);
        return paths;
    }

    // A manager of the fixture's own, apart from the one inside the service, so its slots and its
    // table start empty in each test.
    AssetsDownloadManager downloads;
    std::vector<std::shared_ptr<AdData>> ads;
};

TEST_F(AssetsDownloadManagerTest, EachAddressIsFetchedOnceAndItsPathReachesEveryAdInTheFieldItAskedFor)
{
    // The delay keeps the download running while the second and third demands join it.
    ServeCreative("/cr/v.mp4", 100ms);
    const std::string url = server.Url("/cr/v.mp4");
    auto first = Ad(), second = Ad(), host = Ad();
    // A slot is free, so the request leaves the waiting queue within this call. The result is
    // still true, because the call created the request.
    EXPECT_TRUE(downloads.QueueAssetDownload(url, true, first, 2));
    EXPECT_FALSE(downloads.IsQueued(url)) << "downloading, not waiting";
    EXPECT_FALSE(downloads.QueueAssetDownload(url, true, second, 2));
    // The same file wanted as a host page lands in that field, not in the first asker's.
    EXPECT_FALSE(downloads.QueueAssetDownload(url, false, host, 2));
    ASSERT_TRUE(PumpUntil([&] { return !first->localContentAssetUrl.empty(); }));
    EXPECT_EQ(server.RequestCount("/cr/v.mp4"), 1u);
    EXPECT_TRUE(std::filesystem::exists(first->localContentAssetUrl));
    EXPECT_EQ(second->localContentAssetUrl, first->localContentAssetUrl);
    EXPECT_EQ(host->localHostAssetUrl, first->localContentAssetUrl);
    EXPECT_TRUE(host->localContentAssetUrl.empty());

    // Finished already: the path at once, no download.
    auto late = Ad();
    // The request is finished, so the call writes the stored path into the ad itself and returns
    // false.
    EXPECT_FALSE(downloads.QueueAssetDownload(url, true, late, 2));
    EXPECT_EQ(late->localContentAssetUrl, first->localContentAssetUrl);
    EXPECT_EQ(server.RequestCount("/cr/v.mp4"), 1u);
    EXPECT_EQ(downloads.ActiveDownloads(), 0);
}

TEST_F(AssetsDownloadManagerTest, AtMostThreeRunAtOnceAndTheWaitingOnesLeaveMostUrgentFirst)
{
    // u1 ends first and frees one slot at a time while u2 and u3 stay busy, so the waiting ones start one by one.
    ServeCreative("/u1", 150ms);
    ServeCreative("/u2", 1500ms);
    ServeCreative("/u3", 1500ms);
    // With 100 ms each, the last of these starts about 350 ms in, long before the 1500 ms answers
    // end. Only one slot changes hands, so the order of arrival is the order in which requests
    // left the queue.
    for (const char* path : {"/u4", "/u5", "/u6"}) ServeCreative(path, 100ms);
    for (const char* path : {"/u1", "/u2", "/u3"}) EXPECT_TRUE(downloads.QueueAssetDownload(server.Url(path), true, Ad(), 2));
    EXPECT_TRUE(downloads.QueueAssetDownload(server.Url("/u4"), true, Ad(), 5));
    EXPECT_TRUE(downloads.QueueAssetDownload(server.Url("/u5"), true, Ad(), 2));
    EXPECT_TRUE(downloads.QueueAssetDownload(server.Url("/u6"), true, Ad(), 2));
    // A second demand halves a waiting request's priority: u6 (1) now goes before u5 (2), u4 (5) last.
    EXPECT_TRUE(downloads.QueueAssetDownload(server.Url("/u6"), true, Ad(), 2));
    EXPECT_EQ(downloads.ActiveDownloads(), 3);
    EXPECT_TRUE(downloads.IsQueued(server.Url("/u4")));

    ASSERT_TRUE(server.WaitForRequests(3, 5s));
    // Waiting for three requests does not show that there is no fourth; the pause and the frames
    // give one the time to arrive.
    std::this_thread::sleep_for(50ms);
    pump.Frames(2);
    EXPECT_EQ(server.Requests().size(), 3u) << "a fourth waits for a free slot";
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() == 6 && downloads.ActiveDownloads() == 0; }));
    const auto arrivals = Arrivals();
    // The first three arrivals are left out because those downloads start together and may reach
    // the server in any order.
    EXPECT_EQ(std::vector<std::string>(arrivals.begin() + 3, arrivals.end()),
              (std::vector<std::string>{"/u6", "/u5", "/u4"}));
}

TEST_F(AssetsDownloadManagerTest, AFailedAddressIsReportedOnceAndNeverFetchedAgain)
{
    ServeCreative("/gone.mp4", {}, 404);
    const std::string url = server.Url("/gone.mp4");
    auto ad = Ad();
    downloads.QueueAssetDownload(url, true, ad, 2);
    ASSERT_TRUE(PumpUntil([&] { return downloads.ActiveDownloads() == 0; }));
    EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Could not download asset " + url + " with error "));
    // A different ad asks this time, so the failure is shown to belong to the address and not to
    // the ad that asked first.
    EXPECT_FALSE(downloads.QueueAssetDownload(url, true, Ad(), 2));
    pump.Frames(5);
    EXPECT_EQ(server.RequestCount("/gone.mp4"), 1u);
    EXPECT_TRUE(ad->localContentAssetUrl.empty());
}

// Three of the four demands take the slots and only "/s4" waits, so it alone is dropped by the
// stop while the other three run to their end.
TEST_F(AssetsDownloadManagerTest, StoppedRequestsLeaveTheQueueAndAreNotStartedLater)
{
    for (const char* path : {"/s1", "/s2", "/s3", "/s4"}) ServeCreative(path, 100ms);
    for (const char* path : {"/s1", "/s2", "/s3", "/s4"}) downloads.QueueAssetDownload(server.Url(path), true, Ad(), 2);
    downloads.StopAllDownloads();
    EXPECT_FALSE(downloads.IsQueued(server.Url("/s4")));
    ASSERT_TRUE(PumpUntil([&] { return downloads.ActiveDownloads() == 0; }));
    // The stopped request is still in the table but no longer in the queue. The new demand joins
    // it, returns false and starts nothing, even though all slots are free by now.
    EXPECT_FALSE(downloads.QueueAssetDownload(server.Url("/s4"), true, Ad(), 2));
    pump.Frames(5);
    EXPECT_EQ(server.RequestCount("/s4"), 0u);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(AssetsDownloadManagerTest, CachedCreativesCompleteInsideTheCallAlsoFromAQueueHoldingItsLock)
{
    const std::string cached = server.Url("/cached.mp4");
    // The file is put into the store under its address beforehand, so the assets service can
    // answer without the network.
    StoreCreative(cached);
    auto ad = Ad();
    EXPECT_TRUE(downloads.QueueAssetDownload(cached, true, ad, 2)) << "a new request";
    EXPECT_FALSE(ad->localContentAssetUrl.empty()) << "done within the call";
    EXPECT_EQ(downloads.ActiveDownloads(), 0);

    // Through the service: a whole inventory of cached creatives is ready the moment it arrives (images: the
    // banner unit takes no videos).
    const auto service = Core::GetService<CrossPromoService>();
    std::vector<WaterfallEntry> entries;
    for (int i = 0; i < 4; ++i) {
        const std::string url = server.Url("/c" + std::to_string(i) + ".png");
        StoreCreative(url);
        entries.push_back(Entry("app" + std::to_string(i), url));
    }
    // Here the demands come from an AdQueue that calls the manager while holding its own lock, and
    // the completions write into its ads before that call returns.
    Push(AdUnit::Banner, entries);
    // No frame is pumped between the push and this check; a completion put off to a later frame
    // would make it fail.
    EXPECT_TRUE(service->IsAdAvailable(AdUnit::Banner));
    EXPECT_TRUE(server.Requests().empty());
}

// Each address is demanded twice by different ads. The first demand is refused and logged, the
// second finds the remembered request and stays silent. The ftp entry shows that a loopback host
// does not help a scheme other than http.
TEST_F(AssetsDownloadManagerTest, AddressesOutsideHttpsAreRefusedOnceAndTheirAdsNeverBecomeReady)
{
    const std::string refused[] = {"http://example.org/page.html", "file:///etc/passwd", "javascript:alert(1)",
                                   "ftp://127.0.0.1/page.html", "/cr/relative.html", ""};
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        // Cleared for each address, so the count of one error below covers this address alone.
        log.Clear();
        auto ad = Ad(), again = Ad();
        EXPECT_FALSE(downloads.QueueAssetDownload(url, false, ad, 2));
        EXPECT_FALSE(downloads.QueueAssetDownload(url, false, again, 2));
        EXPECT_FALSE(downloads.IsQueued(url));
        EXPECT_EQ(downloads.ActiveDownloads(), 0);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, "[CP] Refused to download asset " + url));
        EXPECT_TRUE(ad->localHostAssetUrl.empty());
    }
    // Plain http reaches the loopback interface only.
    ServeCreative("/cr/page.html");
    auto local = Ad();
    // Returns true where the refused addresses returned false: the same kind of demand, for a host
    // page, is accepted and reaches the server.
    EXPECT_TRUE(downloads.QueueAssetDownload(server.Url("/cr/page.html"), false, local, 2));
    EXPECT_TRUE(PumpUntil([&] { return !local->localHostAssetUrl.empty(); }));
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
