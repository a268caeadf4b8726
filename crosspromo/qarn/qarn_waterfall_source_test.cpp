/*
 * Runs the waterfall source through a started connector against a scripted ad server and a
 * scripted device. Each fixture test sets the DeviceScript status and the server's answers first,
 * then calls StartConnector, and then pumps frames until a request count, a log line or an
 * inventory shows the result. Tests that start the connector more than once shut the core down
 * between passes and compare request counts with the count before the pass, since the server's
 * count keeps growing. The last test covers address and node upgrades and needs no server.
 */
#include "crosspromo/qarn/qarn_waterfall_source.h"

#include <gtest/gtest.h>

#include "crosspromo/qarn/qarn_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Consent::ConsentStatus;
using Consent::ConsentType;
using Platform::LogType;
using ::Testing::QarnTestServer;

constexpr const char* DeviceId = "38400000-8cf0-11bd-b23e-10b96e40000d";

// Gives the complete expected body, compared as text, so key order counts: it follows the order in
// which QueuePayload's fields are registered. An unset idfv has to appear as null, not be left
// out.
std::string QueueBody(const std::string& idfa, const std::string& units)
{
    return R"({"idfa":")" + idfa + R"(","idfv":null,"app_id":"com.example.game","device_region":"US",)"
           R"("device_language":"en","ad_units":[)" + units + "]}";
}

class QarnWaterfallSourceTest : public QarnTest {
protected:
    // One ad per unit: a banner with both creatives, a video, an interstitial.
    std::string Inventory(const std::string& app = "com.example.game")
    {
        // The banner and the video share this click address; the video's impression address is
        // left empty.
        const std::string click = server.Url("/click/one");
        // The interstitial list is present but empty, which drives the empty-queue warning, and
        // there is no rewarded list.
        return QarnTestServer::Queue(
            app, {{"banner", "[" + QarnTestServer::Element("com.example.one", "One", click, server.Url("/imp/b1"),
                                                           R"({"standard":")" + server.Url("/cr/b1.png") +
                                                               R"(","ipad":")" + server.Url("/cr/b1-wide.png") + "\"}") +
                                 "]"},
                  {"video", "[" + QarnTestServer::Element("com.example.two", "Two", click, "",
                                                          R"({"video":")" + server.Url("/cr/v1.mp4") + "\"}") +
                                "]"},
                  {"interstitial", "[]"}});
    }
    bool UnitHasInventory(CrossPromoService& service, AdUnit unit)
    {
        return service.GetAdUnitController(unit)->IsAvailable();
    }
};

// Both statuses are known at the start, so Initialize must query without waiting for
// ConsentChanged.
TEST_F(QarnWaterfallSourceTest, ConsentDecidesWhenTheQueueIsAskedAndWhichIdentifierGoesOut)
{
    struct Case {
        std::string name;
        ConsentStatus atStart;
        std::string idfa;
    };
    const Case cases[] = {
        {"denied: at once, with the zero identifier", ConsentStatus::Denied, Qarn::DefaultIdfa},
        {"granted: the device's identifier", ConsentStatus::Granted, DeviceId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceScript::Current().status = c.atStart;
        // A 204 ends the exchange after one request, which leaves just the request itself to
        // check.
        adServer.AnswerQueue({204}, "");
        const std::size_t before = QueueRequests();
        StartConnector();
        ASSERT_TRUE(WaitForQueueRequests(before + 1));
        const auto sent = adServer.RequestsTo(QarnTestServer::QueuePath).back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.body, QueueBody(c.idfa, R"("banner","video","interstitial","rewarded")"));
        EXPECT_EQ(sent.Header("Content-Type"), "application/json; charset=utf-8");
        Core::Deinitialize();
        pump.Frame();
    }
    // Two passes with one request each; a stray retry or a second query in either pass would raise
    // this.
    EXPECT_EQ(QueueRequests(), 2u);
}

// With an Unknown status the source has to subscribe and send nothing until the right consent type
// changes.
TEST_F(QarnWaterfallSourceTest, UnknownConsentWaitsForTheAdvertisingIdentifierConsent)
{
    DeviceScript::Current().status = ConsentStatus::Unknown;
    adServer.AnswerQueue({204}, "");
    // Two flags switched off also show that the payload lists just the units asked for, here video
    // and interstitial.
    StartConnector(R"(,"queryForBanners":false,"queryForRewarded":false)");
    pump.Frames(5);
    ASSERT_NE(ScriptedConsentService::Last(), nullptr);
    ScriptedConsentService::Last()->ConsentChanged().Invoke(ConsentType::Legal);
    pump.Frames(5);
    EXPECT_EQ(QueueRequests(), 0u) << "a legal consent change does not count";

    // The status has to change before the event is raised, because the handler reads the cached
    // status while the event runs.
    DeviceScript::Current().status = ConsentStatus::Granted;
    ScriptedConsentService::Last()->ConsentChanged().Invoke(ConsentType::AdvertisingIdentifier);
    ASSERT_TRUE(WaitForQueueRequests(1));
    EXPECT_EQ(adServer.RequestsTo(QarnTestServer::QueuePath)[0].body, QueueBody(DeviceId, R"("video","interstitial")"));
    // The first matching event dropped the subscription, so this one must find no handler.
    ScriptedConsentService::Last()->ConsentChanged().Invoke(ConsentType::AdvertisingIdentifier);
    pump.Frames(5);
    EXPECT_EQ(QueueRequests(), 1u) << "one query per start";
}

TEST_F(QarnWaterfallSourceTest, ServerFailuresAreRetriedAndTheAnswerFillsTheRequestedUnits)
{
    // Attempts 1 and 2 get a 500 and attempt 3 the inventory: three requests, three "Querying"
    // lines and two retry warnings. The foreign app id checks that a mismatch warns without
    // blocking the hand-over.
    adServer.AnswerQueue({500, 500, 200}, Inventory("com.example.other"));
    const auto service = StartConnector();
    ASSERT_TRUE(PumpUntil([&] { return UnitHasInventory(*service, AdUnit::EmbeddedSquare); }));
    EXPECT_EQ(QueueRequests(), 3u);
    EXPECT_EQ(LogCount(LogType::Info, "Querying " + adServer.ServiceUrl() + "api/queue on attempt"), 3u);
    EXPECT_EQ(LogCount(LogType::Warning, "Http return code: 500. Waiting 3 seconds to retry."), 2u);
    EXPECT_TRUE(log.Contains(LogType::Warning, "different app id than queried!. Queried: `com.example.game` Got: "
                                               "`com.example.other`"));
    EXPECT_TRUE(UnitHasInventory(*service, AdUnit::Banner));
    EXPECT_FALSE(UnitHasInventory(*service, AdUnit::Interstitial)) << "an empty list keeps the old inventory";
    EXPECT_TRUE(log.Contains(LogType::Warning, "[qarn] Response for interstitials was successful, but the queue is empty!"));

    // The banner's host page is the node's, its creative the standard one.
    auto* banners = dynamic_cast<AdUnitControllerBase*>(service->GetAdUnitController(AdUnit::Banner).get());
    // The cast gives null for a controller that does not derive from AdUnitControllerBase, so the
    // Queue call below depends on this check. "default" is the target placement that EntryOf gives
    // each entry.
    ASSERT_NE(banners, nullptr);
    ASSERT_NE(banners->Queue("default"), nullptr);
}

TEST_F(QarnWaterfallSourceTest, BadRequestNoContentAndTransportFailureEndAsTheySay)
{
    struct Case {
        std::string name;
        std::vector<int> statuses;
        bool deadServer;
        std::size_t requests;
        std::string line;
    };
    const Case cases[] = {
        {"400: no retry, the body logged masked", {400}, false, 1, "[qarn] Bad Request. No retry attempts"},
        {"204: nothing handed over", {204}, false, 1, "no content is available for this app."},
        {"no server: three attempts, code 0", {}, true, 0, "[qarn] Could not fetch queue data after 3 failed attempts."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        DeviceScript::Current().status = ConsentStatus::Granted;
        // The dead-server case has no statuses of its own; its requests go to another address, so
        // the 200 set here is not used.
        adServer.AnswerQueue(c.statuses.empty() ? std::vector<int>{200} : c.statuses, Inventory());
        const std::size_t before = QueueRequests();
        const auto service = StartConnector("", c.deadServer ? "http://127.0.0.1:1/" : "");
        // The 400 and dead-server cases end in an Error line and the 204 case in an Info line, so
        // the awaited log type depends on the case.
        ASSERT_TRUE(PumpUntil([&] { return log.Contains(c.statuses == std::vector<int>{400} ? LogType::Error
                                                        : c.deadServer                     ? LogType::Error
                                                                                           : LogType::Info,
                                                        c.line); }));
        // Two retry waits take 6 seconds, so after 7 any retry that should not happen would have
        // been sent and would show in the count.
        pump.AdvanceSeconds(7);
        EXPECT_EQ(QueueRequests() - before, c.requests);
        for (AdUnit unit : {AdUnit::Banner, AdUnit::EmbeddedSquare}) EXPECT_FALSE(UnitHasInventory(*service, unit));
        // Checks each message of the pass, since the body, the answer and the errors are logged at
        // different places.
        for (const auto& message : log.Messages()) {
            EXPECT_EQ(message.text.find(DeviceId), std::string::npos) << "the identifier is never logged";
        }
        // The mask keeps the first four characters of the identifier, 3840, and replaces the rest
        // with four asterisks.
        if (c.statuses == std::vector<int>{400}) {
            EXPECT_TRUE(log.Contains(LogType::Error, R"(Request sent:{"idfa":"3840****","idfv":null)"));
        }
        // A transport failure arrives as code 0 and takes the same retry path as a server error,
        // with one warning per attempt.
        if (c.deadServer) {
            EXPECT_EQ(LogCount(LogType::Warning, "Http return code: 0."), 3u);
        }
        Core::Deinitialize();
        pump.Frame();
    }
    // The log is cleared at the start of each pass, so this reads the lines of the dead-server
    // pass.
    EXPECT_TRUE(log.Contains(LogType::Info, "Querying http://127.0.0.1:1/api/queue"));
}

// Without a consent service Initialize takes its fallback branch: it logs the warning and asks for
// the identifier on condition of a granted answer. The device denies here, so the request still
// goes out, with the zero identifier.
TEST_F(QarnWaterfallSourceTest, WithoutConsentServiceTheDevicesOwnAnswerDecides)
{
    DeviceScript::Current().consentService = false;
    DeviceScript::Current().status = ConsentStatus::Denied;
    adServer.AnswerQueue({204}, "");
    StartConnector();
    ASSERT_TRUE(WaitForQueueRequests(1));
    EXPECT_TRUE(log.Contains(LogType::Warning, "[qarn] Consent Service implementation is not available in project."));
    EXPECT_EQ(adServer.RequestsTo(QarnTestServer::QueuePath)[0].body,
              QueueBody(Qarn::DefaultIdfa, R"("banner","video","interstitial","rewarded")"))
        << "limited ad tracking keeps the identifier home";
}

TEST(QarnRecordsTest, EndpointsReplaceThePathAndTheLegacyAddressIsUpgraded)
{
    // The whole path and the query string are replaced: /v2/base?x=1 becomes /api/queue on the
    // same host.
    EXPECT_EQ(UrlPolicy::ReplacePath("https://ads.example.org/v2/base?x=1", "api/queue"),
              "https://ads.example.org/api/queue");
    Qarn::QarnConfigNode node;
    // UpgradeVersion reports whether it changed the node: false for a new node, true once the
    // legacy address had to be replaced.
    EXPECT_FALSE(node.UpgradeVersion());
    node.serviceUrl = std::string(Qarn::QarnConfigNode::LegacyServiceUrl);
    EXPECT_TRUE(node.UpgradeVersion());
    EXPECT_EQ(node.serviceUrl, Qarn::QarnConfigNode::DefaultServiceUrl);
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
