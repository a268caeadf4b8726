/*
 * Runs AdImpressionTracker against simulated vendor SDKs, a local HTTP server and a frame pump,
 * and checks the vendor call logs, the requests received and the stored settings. A test usually
 * calls StartServices, then MakeTracker, then Track, and runs frames until the queue is empty. The
 * server address and the clock are static on the tracker, so the fixture sets them before a
 * tracker exists and restores them afterwards. Game time moves with the pumped frames, while
 * requests travel in real time, so waits for an upload need both.
 */
#include "sdk/ads/ad_impression_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/json/json.h"
#include "core/services/facebook_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/social_network_platform.h"
#include "sdk/sdk_test_fixture.h"
#include "testing/log_capture.h"
#include "testing/revenue_test_server.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::Consent::Testing::CallLog;
using Strings = std::vector<std::string>;
using ::Testing::RevenueTestServer;
namespace Json = Mirvalen::Serialization::Json;

// The key of the one consent decision that StartServices scripts as granted before it asks for
// consent and waits for the social SDK.
constexpr const char* SocialTemplate = "ocv9HNX_g";

class AdImpressionTrackerTest : public Testing::SdkTest {
protected:
    // Both settings belong to the class, not to one tracker, so they also hold for the second
    // tracker of a restart test. The clock reads unixNow at each call, so a test moves time by
    // changing that member.
    AdImpressionTrackerTest()
    {
        AdImpressionTracker::SetServerAddress(revenue.BaseAddress());
        AdImpressionTracker::SetUnixClock([this] { return unixNow; });
    }
    ~AdImpressionTrackerTest() override
    {
        AdImpressionTracker::SetServerAddress(AdImpressionTracker::DefaultServerAddress);
        // The installed clock captured this fixture. Replacing it with an empty function keeps a
        // later caller from reading unixNow after the fixture is gone.
        AdImpressionTracker::SetUnixClock({});
    }

    // The framework with the facade; `remoteValues` loaded; the social network's SDK started when asked.
    void StartServices(std::vector<Platform::Vendors::RemoteConfigEntry> remoteValues = {}, bool social = false)
    {
        // This app id comes back as app_id in the upload body, which one test compares character
        // by character.
        WriteLocalConfiguration({{"appId", "com.rovanta.app"}});
        std::string nodes = Mirvalen::Consent::Testing::TwoViews;
        if (social) nodes += R"(,"facebook":{"appId":"1234","clientToken":"token","initializeAutomatically":true})";
        Configure(nodes);
        auto& remote = Platform::Vendors::RemoteConfigPlatform::getInstance();
        // A script applies to the next fetch, so this one must be in place before Start. The
        // caller's own values are scripted separately below, once the service exists.
        remote.ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        TWSDK::StartTWSDK();
        if (!remoteValues.empty()) {
            const auto service = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
            // The values are scripted before the fetch that is to deliver them, and the wait below
            // keeps a tracker from being made before they have loaded.
            remote.ScriptNextFetch({.replaceEntries = true, .entries = std::move(remoteValues)});
            service->FetchRemoteConfig();
            // A fatal gtest assertion returns from the function it stands in, which is why this
            // helper has to return void.
            ASSERT_TRUE(PumpUntil([&] { return service->IsRemoteConfigLoaded(); }));
        }
        if (social) {
            // The identifier and the decision must be set before consent is asked for, because the
            // social SDK is expected to initialize on the strength of that answer.
            Identifier().Configure({.id = "0f8fad5b-d9cb-469f-a165-70867728950e", .limitAdTracking = false});
            Device().Configure({.decisions = {{SocialTemplate, true}}});
            Await(consent->AskForConsentAsync(Mirvalen::Consent::ConsentType::All));
            const auto service = Mirvalen::Core::GetService<Mirvalen::Social::IFacebookService>();
            ASSERT_TRUE(PumpUntil([&] { return service->IsSdkInitialized(); }));
        }
    }
    AdImpressionTracker& MakeTracker()
    {
        // Each call builds a new object, so calling it again after a Destroy stands for a restart.
        // Initialize reads the stored queue and revenue total, so a test must write those settings
        // before this call. The reference is good until the object is destroyed.
        auto& tracker =
            Platform::GameObject::Create(AdImpressionTracker::ObjectName).AddComponent<AdImpressionTracker>();
        tracker.Initialize();
        return tracker;
    }
    void Track(AdImpressionTracker& tracker, int sequence, std::optional<double> revenue = 0.01,
               const std::string& mediation = "IronSource")
    {
        // The sequence number travels as the seq field, by which tests recognise a record on the
        // server or in the store. The integer is written to JSON bare and the ad unit in quotes.
        tracker.TrackImpression({{"seq", std::int64_t{sequence}}, {"adUnit", std::string("banner")}}, mediation, revenue);
    }
    // Runs frames of `frame` seconds until `done`, for at most a few seconds of real time.
    bool FramesUntil(const std::function<bool()>& done, double frame = 0.02)
    {
        // The limit is 20 seconds of wall-clock time, however much game time the frames add. It is
        // reached only when the condition stays false, and then the result is false instead of a
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump.Frame(frame);
            // The pause gives the network real time to answer between frames. With the default
            // frame, the one-second retry wait passes in about 50 frames, so in far less than a
            // second of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static std::string Field(const std::string& body, const std::string& key)
    {
        // The value comes back as text, so a JSON number 7 is compared with "7". A missing key
        // gives a marker text, which makes a failed comparison readable and avoids using a null
        // property.
        const auto tree = Json::GetPropertyTreeFromJson(body);
        const auto property = tree->GetProperty(key);
        return property ? property->Value() : "<none>";
    }
    static Platform::StoredSettings& Stored() { return *Platform::StoredSettings::Current(); }
    // A loopback address where nothing listens: every upload is refused.
    std::string RefusingAddress()
    {
        // The address is taken while the server still runs, then the server stops, so connections
        // to it are refused. A test may switch to the other server later to end the outage.
        const std::string address = closed.BaseAddress();
        closed.http.Stop();
        return address;
    }

    // The start value appears as 1700000000 in both timestamps of an upload until a test advances
    // it.
    std::int64_t unixNow = 1'700'000'000;
    RevenueTestServer revenue;
    // A second server, used only for its address by RefusingAddress, so that the first can stay up
    // and record whatever arrives after an outage.
    RevenueTestServer closed;
};

// Each row starts from an empty store, sends its impressions and compares the event names per
// vendor, then restarts the tracker on the stored total to show that passed floors stay silent.
TEST_F(AdImpressionTrackerTest, FloorsFromZeroFireOnceEach)
{
    struct Row {
        const char* name;
        std::vector<double> impressions;
        Strings analytics;
        Strings attribution;
        Strings social;
        std::size_t purchases;
    };
    // The three vendors have different floors: a total of 2.5 passes 7 for analytics, 6 for
    // attribution and 13 for the social network, but logs 10 purchases. In the last row 0.25 +
    // 0.25 is exactly 0.5 in binary, so the equality case is free of rounding: ad_revenue_over_0_5
    // stays out while ad_revenue_0_50_usd fires.
    const std::vector<Row> rows = {
        {"0.15", {0.15}, {"ad_revenue_over_0_1"}, {}, {"ad_revenue_0_10_usd"}, 1},
        {"2.5 at once",
         {2.5},
         {"ad_revenue_over_0_1", "ad_revenue_over_0_2", "ad_revenue_over_0_3", "ad_revenue_over_0_4",
          "ad_revenue_over_0_5", "ad_revenue_over_1", "ad_revenue_over_2"},
         {"ad_revenue_over_0_3", "ad_revenue_over_0_4", "ad_revenue_over_0_5", "ad_revenue_over_0_7",
          "ad_revenue_over_1", "ad_revenue_over_2"},
         {"ad_revenue_0_10_usd", "ad_revenue_0_20_usd", "ad_revenue_0_30_usd", "ad_revenue_0_40_usd",
          "ad_revenue_0_50_usd", "ad_revenue_0_60_usd", "ad_revenue_0_70_usd", "ad_revenue_0_80_usd",
          "ad_revenue_0_90_usd", "ad_revenue_1_00_usd", "ad_revenue_1_50_usd", "ad_revenue_2_00_usd",
          "ad_revenue_2_50_usd"},
         10},
        {"exactly 0.5: the analytics floor is strict, the social one is not",
         {0.25, 0.25},
         {"ad_revenue_over_0_1", "ad_revenue_over_0_2", "ad_revenue_over_0_3", "ad_revenue_over_0_4"},
         {"ad_revenue_over_0_3", "ad_revenue_over_0_4"},
         {"ad_revenue_0_10_usd", "ad_revenue_0_20_usd", "ad_revenue_0_30_usd", "ad_revenue_0_40_usd",
          "ad_revenue_0_50_usd"},
         5},
    };
    // The switches are spelled in three different letter cases, and the rows expect events from
    // each of them, so the reading must ignore case.
    StartServices({{"AF_TRACKING_IMPRESSION", "true"},
                   {"FB_TRACKING_IMPRESSION", "True"},
                   {"FB_TRACKING_AD_IMPRESSION", "TRUE"}},
                  true);
    auto& analytics = Platform::Vendors::AnalyticsPlatform::getInstance().Bridge();
    auto& attribution = Platform::Vendors::AttributionPlatform::getInstance().Bridge();
    auto& social = Platform::Vendors::SocialNetworkPlatform::getInstance().Bridge();
    // Collects the first argument of matching calls in call order. The prefix filter leaves out
    // other events, such as AdImpression, and the emptiness test must come before the argument is
    // read.
    const auto seen = [](const Platform::Vendors::JavaBridge& bridge, const std::string& method) {
        Strings names;
        for (const auto& call : bridge.Calls()) {
            if (call.method == method && !call.arguments.empty() && call.arguments[0].starts_with("ad_revenue")) {
                names.push_back(call.arguments[0]);
            }
        }
        return names;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the revenue total of the previous row would carry over, and its floors
        // would already count as passed.
        Stored().DeleteAll();
        // Calls made while the services started, or by the previous row, must not be counted.
        for (auto* bridge : {&analytics, &attribution, &social}) bridge->ClearCalls();
        auto& tracker = MakeTracker();
        for (double revenueOfOne : row.impressions) tracker.TrackImpression({}, "IronSource", revenueOfOne);
        // Comparing whole lists checks the order as well as the names, and a floor that fired
        // twice would show as an extra entry.
        EXPECT_EQ(seen(analytics, "logEvent"), row.analytics);
        EXPECT_EQ(seen(attribution, "sendEvent"), row.attribution);
        EXPECT_EQ(seen(social, "logAppEvent"), row.social);
        const auto methods = social.Methods();
        EXPECT_EQ(static_cast<std::size_t>(std::count(methods.begin(), methods.end(), "logPurchase")), row.purchases);
        const auto socialCalls = social.Calls();
        // This event follows impressions and not floors: the row with two impressions of 0.25
        // expects two of them.
        const auto adImpressions = std::count_if(socialCalls.begin(), socialCalls.end(), [](const auto& call) {
            return call.method == "logAppEvent" && call.arguments[0] == "AdImpression";
        });
        EXPECT_EQ(static_cast<std::size_t>(adImpressions), row.impressions.size());

        // A restart recomputes the passed floors from the stored total: none fires again.
        Platform::Destroy(tracker.GetGameObject());
        // Running a frame lets the destruction take effect before another tracker is made under
        // the same object name.
        pump.Frame();
        for (auto* bridge : {&analytics, &attribution, &social}) bridge->ClearCalls();
        Stored().DeleteAll();  // the analytics' own once-marks too: only the floors' indices may hold them back
        // Multiplying the count by the first value gives the total because the impressions within
        // a row are equal, here 2 × 0.25 = 0.5. It must be stored before MakeTracker, which reads
        // it.
        Stored().SetString(AdImpressionTracker::LifetimeRevenueKey, Mirvalen::Utility::ToInvariantString(
                                                                        row.impressions.size() * row.impressions[0]));
        auto& restarted = MakeTracker();
        // An impression without revenue leaves the total where it was, so any floor event seen now
        // could only come from floors the restarted tracker failed to mark as passed.
        restarted.TrackImpression({}, "IronSource", std::nullopt);
        EXPECT_EQ(seen(analytics, "logEvent"), Strings{});
        EXPECT_EQ(seen(social, "logAppEvent"), Strings{});
        Platform::Destroy(restarted.GetGameObject());
        pump.Frame();
    }
}

// The lists come from remote configuration, so each row starts the services with its own values
// and tears everything down again before the next row.
TEST_F(AdImpressionTrackerTest, ABlacklistedSourceBlocksFloorEventsAndAnEmptyWhitelistAllowsAll)
{
    struct Row {
        const char* name;
        const char* whitelist;
        const char* blacklist;
        const char* source;
        bool allowed;
    };
    // The third whitelist splits at its commas into " organic ", an empty piece and " ua ". The
    // source ua matches only if spaces are trimmed, and the empty piece must do no harm.
    const std::vector<Row> rows = {
        {"blacklisted beats whitelisted", "organic, ua", "ua", "ua", false},
        {"empty whitelist allows", "", "tiktok", "ua", true},
        {"a whitelist allows only its own", " organic ,, ua ", "", "ua", true},
        {"case-sensitive", "UA", "", "ua", false},
        {"no source counts as unknown", "unknown", "", nullptr, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartServices({{"AF_TRACKING_IMPRESSION", "TRUE"},
                       {"AF_REVENUE_WHITELIST", row.whitelist},
                       {"AF_REVENUE_BLACKLIST", row.blacklist}});
        Stored().DeleteAll();
        // A null source leaves the key absent, which differs from storing an empty text. The last
        // row expects it to be matched as unknown.
        if (row.source) Stored().SetString("TWSDK_ad_source", row.source);
        auto& attribution = Platform::Vendors::AttributionPlatform::getInstance().Bridge();
        attribution.ClearCalls();
        auto& tracker = MakeTracker();
        // Of the attribution floors, 0.35 passes 0.3 but not 0.4, so an allowed source gives
        // exactly one sendEvent.
        tracker.TrackImpression({}, "IronSource", 0.35);
        const auto methods = attribution.Methods();
        EXPECT_EQ(std::count(methods.begin(), methods.end(), "sendEvent"), row.allowed ? 1 : 0);
        // The tracker goes first, while the services it uses still run. Then the services, the
        // facade and the simulated vendors are reset, so the next StartServices begins from
        // nothing.
        Platform::Destroy(tracker.GetGameObject());
        Stop();
        TWSDK::Reset();
        Platform::Vendors::ResetSimulatedVendors();
        pump.Frame();
    }
}

// Follows one record through its normal life: stored, posted, accepted, then removed from memory
// and from the settings.
TEST_F(AdImpressionTrackerTest, AnAcceptedUploadRemovesTheHeadAndTheStoredQueue)
{
    StartServices();
    auto& tracker = MakeTracker();
    Track(tracker, 1);
    // No frame has run yet, so the record must be written within TrackImpression itself. A process
    // that ended here would still find it at the next start.
    ASSERT_TRUE(Stored().HasKey(AdImpressionTracker::ImpressionListKey)) << "stored before it is sent";
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }));
    EXPECT_FALSE(Stored().HasKey(AdImpressionTracker::ImpressionListKey));
    EXPECT_FALSE(tracker.IsSending());
    const auto requests = revenue.http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, RevenueTestServer::IronSourcePath);
    EXPECT_EQ(requests[0].Header("Content-Type").value_or(""), "application/json");
    const std::string& body = requests[0].body;
    // The id is read from the simulated vendor instead of being written out, so the expected body
    // holds whatever value that vendor has.
    const std::string installId = Platform::Vendors::AttributionPlatform::getInstance().Settings().appsFlyerId;
    // The whole text is compared, which fixes the order of the keys and their types: seq is a bare
    // number and both timestamps are quoted. They are equal because the clock stood still between
    // the impression and the upload.
    EXPECT_EQ(body, R"({"seq":1,"adUnit":"banner","ad_mediation":"IronSource","app_id":"com.rovanta.app",)"
                    R"("appsflyer_id":")" + installId + R"(","server_version":"v1","event_timestamp":"1700000000",)"
                    R"("request_timestamp":"1700000000"})");
}

TEST_F(AdImpressionTrackerTest, AFailedUploadResendsTheSameRecordAfterASecondOfRealTimeWithANewStamp)
{
    // The answers are used in order: the first attempt fails with status 500 and the retry is
    // accepted.
    revenue.AnswerInTurn({RevenueTestServer::Status(500), RevenueTestServer::Ok()});
    StartServices();
    auto& tracker = MakeTracker();
    Track(tracker, 7);
    // No frame is pumped during this wait, so the first request has to leave without one.
    ASSERT_TRUE(revenue.http.WaitForRequests(1, std::chrono::seconds(10)));
    // Frames of zero seconds let the tracker work without using up any of the retry wait that is
    // measured below.
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().size() == 1 && Stored().HasKey("MP_IMP_LIST") &&
                                         revenue.http.RequestCount(RevenueTestServer::IronSourcePath) == 1; }, 0.0));
    // The game is paused through its time scale; the retry waits in real time all the same.
    Platform::Time::SetTimeScale(0.0f);
    pump.Frames(10);  // the failure is handled: 0.2 s of the 1 s wait
    // Moved between the two attempts, so the second request shows whether its stamp was taken
    // afresh.
    unixNow += 5;
    // Together with the ten frames before it this makes 0.2 + 0.7 = 0.9 seconds, just short of the
    // one-second wait.
    pump.AdvanceSeconds(0.7);
    EXPECT_EQ(revenue.http.RequestCount(RevenueTestServer::IronSourcePath), 1u) << "not before a second";
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }));
    // The time scale is global, so it is set back before the assertions that could end the test.
    Platform::Time::SetTimeScale(1.0f);
    const Strings bodies = revenue.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(Field(bodies[0], "seq"), "7");
    EXPECT_EQ(Field(bodies[1], "seq"), "7");
    EXPECT_EQ(Field(bodies[0], "request_timestamp"), "1700000000");
    EXPECT_EQ(Field(bodies[1], "request_timestamp"), "1700000005");
    // The event keeps the time of the impression, although the request that carries it was stamped
    // five seconds later.
    EXPECT_EQ(Field(bodies[1], "event_timestamp"), "1700000000");
}

// Once the server has answered with code 200 the record is dropped, even if the answer refuses it
// or cannot be read. Resending would gain nothing, and a record stuck at the head would hold up
// those behind it.
TEST_F(AdImpressionTrackerTest, AnyAnswerWithCode200EndsTheRecordsLife)
{
    struct Row {
        const char* name;
        ::Testing::HttpTestAnswer answer;
        Platform::LogType level;
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"accepted", RevenueTestServer::Ok(), Platform::LogType::Info, "AdImpressionTracker :: SendingImpressionData :: OK"},
        {"refused by the server", RevenueTestServer::Refusal("duplicate"), Platform::LogType::Error,
         "AdImpressionTracker :: SendingImpressionData :: Server Error :: duplicate"},
        {"not JSON", RevenueTestServer::Json("<html>"), Platform::LogType::Error,
         "AdImpressionTracker :: SendingImpressionData :: Can't Deserialize server response :: "},
        {"no status", RevenueTestServer::Json(R"({"message":"?"})"), Platform::LogType::Error,
         "AdImpressionTracker :: SendingImpressionData :: Can't Deserialize server response :: "},
    };
    StartServices();
    auto& tracker = MakeTracker();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::Testing::LogCapture captured;
        // One server and one tracker serve all rows and the request list keeps growing, so each
        // row measures from its own starting count.
        const std::size_t before = revenue.http.Requests().size();
        revenue.AnswerInTurn({row.answer});
        Track(tracker, 1);
        ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }));
        EXPECT_TRUE(captured.Contains(row.level, row.logged));
        // Two seconds are twice the retry wait, enough for a wrongly kept record to be sent again.
        pump.AdvanceSeconds(2.0);
        EXPECT_EQ(revenue.http.Requests().size(), before + 1) << "sent once, never again";
    }
}

// The name is compared with its letter case: MoPub has its own path, while mopub goes to the same
// path as IronSource. The order of arrival shows that one queue serves both addresses.
TEST_F(AdImpressionTrackerTest, UploadsGoToTheAddressOfTheirMediation)
{
    StartServices();
    auto& tracker = MakeTracker();
    Track(tracker, 1, 0.01, "MoPub");
    Track(tracker, 2, 0.01, "IronSource");
    Track(tracker, 3, 0.01, "mopub");
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }));
    Strings paths;
    for (const auto& request : revenue.http.Requests()) paths.push_back(request.path + " " + Field(request.body, "seq"));
    EXPECT_EQ(paths, (Strings{"/send-data/v1 1", "/send-data/ironsource/v1 2", "/send-data/ironsource/v1 3"}));
}

// Simulates a long outage, then checks that the queue drains from the oldest record without loss
// or repetition.
TEST_F(AdImpressionTrackerTest, RecordsQueuedWhileTheServerIsDownArriveInOrderExactlyOnce)
{
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    auto& tracker = MakeTracker();
    for (int i = 1; i <= 50; ++i) {
        Track(tracker, i);
        // Fifty steps of half a second make 25 seconds of game time, so the one-second retry comes
        // due many times while the server is down.
        pump.Frame(0.5);
    }
    EXPECT_EQ(tracker.QueuedImpressions().size(), 50u);
    // The tracker already exists, so the new address has to be picked up by its next attempt
    // without another Initialize.
    AdImpressionTracker::SetServerAddress(revenue.BaseAddress());
    // Each frame lasts as long as the retry wait, so a waiting attempt comes due without many idle
    // frames.
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }, 1.0));
    Strings sequence;
    for (const auto& body : revenue.Bodies()) sequence.push_back(Field(body, "seq"));
    Strings expected;
    for (int i = 1; i <= 50; ++i) expected.push_back(std::to_string(i));
    // A lost record, a repeated one or a swapped pair would each make the lists differ.
    EXPECT_EQ(sequence, expected);
    EXPECT_FALSE(Stored().HasKey(AdImpressionTracker::ImpressionListKey));
}

// The object is switched off with a record still queued. After it is switched on again no new
// impression is tracked, so the tracker itself must resume sending.
TEST_F(AdImpressionTrackerTest, UploadsGoOnAfterTheTrackersObjectWasDeactivated)
{
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    auto& tracker = MakeTracker();
    Track(tracker, 1);
    tracker.GetGameObject().SetActive(false);
    pump.Frame();
    AdImpressionTracker::SetServerAddress(revenue.BaseAddress());
    tracker.GetGameObject().SetActive(true);
    ASSERT_TRUE(FramesUntil([&] { return tracker.QueuedImpressions().empty(); }));
    EXPECT_EQ(revenue.Bodies().size(), 1u);
}

TEST_F(AdImpressionTrackerTest, TheQueueSurvivesARestart)
{
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    // A pointer, because the same variable must refer to the second tracker after the restart.
    auto* tracker = &MakeTracker();
    for (int i = 1; i <= 3; ++i) Track(*tracker, i, 0.2);
    Platform::Destroy(tracker->GetGameObject());
    pump.Frame();
    AdImpressionTracker::SetServerAddress(revenue.BaseAddress());
    tracker = &MakeTracker();
    // The expected value is added up like the tracker's own total, since 0.2 + 0.2 + 0.2 is not
    // exactly 0.6. The comparison tolerates 4 units in the last place, so the stored text must
    // keep nearly full precision.
    EXPECT_DOUBLE_EQ(tracker->LifetimeRevenue(), 0.2 + 0.2 + 0.2);
    // Checked before any frame runs, so the queue must already be restored when Initialize
    // returns.
    ASSERT_EQ(tracker->QueuedImpressions().size(), 3u);
    ASSERT_TRUE(FramesUntil([&] { return tracker->QueuedImpressions().empty(); }));
    Strings sequence;
    for (const auto& body : revenue.Bodies()) sequence.push_back(Field(body, "seq"));
    EXPECT_EQ(sequence, (Strings{"1", "2", "3"}));
}

TEST_F(AdImpressionTrackerTest, EveryImpressionReachesTheFileWithoutASaveOnTheCallingThread)
{
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    auto& tracker = MakeTracker();
    for (int i = 1; i <= 3; ++i) Track(tracker, i, 0.2);
    // The store's writer thread saves the queue; nobody calls Save here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop only watches the store, with a time limit, and pumps no frames, so the saving
    // cannot depend on the game's main loop.
    while (Stored().HasUnsavedChanges() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Stored().HasUnsavedChanges());
    // What a process started now would read from the file.
    const auto fromFile = Platform::StoredSettings::Open(Stored().File());
    const auto stored = Json::GetPropertyTreeFromJson(fromFile->GetString(AdImpressionTracker::ImpressionListKey));
    // A JSON array is expected here. This is asserted first because the loop below reads the
    // entries as queue records.
    ASSERT_TRUE(stored->HasSequentialLayout());
    Strings sequence;
    for (const auto& entry : stored->PropertyTrees()) {
        // Each entry is turned back into JSON text so that Field can read it like an upload body.
        sequence.push_back(Field(Json::GetJsonFromPropertyTree(*entry.value), "seq"));
    }
    EXPECT_EQ(sequence, (Strings{"1", "2", "3"}));
    // Both sides are compared as stored text, so a difference in a single digit would show.
    EXPECT_EQ(fromFile->GetString(AdImpressionTracker::LifetimeRevenueKey),
              Stored().GetString(AdImpressionTracker::LifetimeRevenueKey));
}

// Damaged text and valid JSON of the wrong shape both give an empty queue, but only text that
// cannot be parsed is logged as an error.
TEST_F(AdImpressionTrackerTest, ACorruptStoredQueueStartsEmptyAndIsOverwrittenByTheNextImpression)
{
    struct Row {
        const char* name;
        const char* stored;
        bool logged;
    };
    const std::vector<Row> rows = {
        {"not JSON", "{[garbage", true},
        {"cut off", R"([{"seq":1},{"seq":)", true},
        {"not an array", R"({"seq":1})", false},
    };
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written before MakeTracker, because Initialize is where the stored queue is read. The
        // log capture starts before it too, for the same reason.
        Stored().SetString(AdImpressionTracker::ImpressionListKey, row.stored);
        ::Testing::LogCapture captured;
        auto& tracker = MakeTracker();
        EXPECT_TRUE(tracker.QueuedImpressions().empty());
        EXPECT_EQ(captured.Contains(Platform::LogType::Error,
                                    "AdImpressionTracker :: DeserializeImpressions :: Can't Deserialize impression list :: "),
                  row.logged);
        Track(tracker, 9);
        const auto stored = Json::GetPropertyTreeFromJson(Stored().GetString(AdImpressionTracker::ImpressionListKey));
        EXPECT_TRUE(stored->HasSequentialLayout());
        // One entry means that the damaged text was replaced by a new array and not extended.
        EXPECT_EQ(stored->PropertyTrees().Size(), 1u);
        Platform::Destroy(tracker.GetGameObject());
        pump.Frame();
    }
}

TEST_F(AdImpressionTrackerTest, AQueuePastAThousandRecordsWarnsOnce)
{
    AdImpressionTracker::SetServerAddress(RefusingAddress());
    StartServices();
    auto& tracker = MakeTracker();
    ::Testing::LogCapture captured;
    // Going five past the limit gives a repeated warning the chance to appear. No frame runs here,
    // so the queue only grows.
    for (int i = 0; i < static_cast<int>(AdImpressionTracker::QueueWarningLength) + 5; ++i) Track(tracker, i);
    std::size_t warnings = 0;
    for (const auto& message : captured.Messages()) {
        // Matching a part of the message keeps the count independent of the rest of its wording.
        if (message.text.find("impressions wait for upload") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(tracker.QueuedImpressions().size(), AdImpressionTracker::QueueWarningLength + 5) << "nothing is dropped";
}

} // namespace
} // namespace Quorvex::Tidewell
