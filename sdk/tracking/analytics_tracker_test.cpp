/*
 * Runs the tracker against a local HTTP server and the analytics platform's recorded calls, so the
 * checks look at what reaches the platform rather than at the tracker's own state. The fixture
 * starts the services, adds the tracker to an object and points the static probe address at the
 * server. Failure reports are asynchronous, so those tests pump frames until an event or the
 * offline warning appears. The tablet test sets the display's metrics directly.
 */
#include "sdk/tracking/analytics_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/display_metrics.h"
#include "sdk/consent/consent_test_fixture.h"
#include "testing/http_test_server.h"
#include "testing/log_capture.h"

namespace Quorvex::Tidewell {
namespace {

using Strings = std::vector<std::string>;

class AnalyticsTrackerTest : public Mirvalen::Consent::Testing::ConsentTest {
protected:
    AnalyticsTrackerTest()
    {
        Configure(Mirvalen::Consent::Testing::TwoViews);
        Start();
        tracker = &Platform::GameObject::Create(AnalyticsTracker::ObjectName).AddComponent<AnalyticsTracker>();
        AnalyticsTracker::SetProbeAddress(server.Url("/probe"));
    }
    // The address is a static that outlives the fixture; without this, later tests in the same
    // process would probe this test's server.
    ~AnalyticsTrackerTest() override { AnalyticsTracker::SetProbeAddress(AnalyticsTracker::DefaultProbeAddress); }

    // The analytics platform's events, each as "name puts...".
    static Strings Events()
    {
        Strings events;
        for (const auto& call : Platform::Vendors::AnalyticsPlatform::getInstance().Bridge().Calls()) {
            if (call.method != "logEvent") continue;
            std::string text;
            // The separator goes in only once there is text, so the arguments "ad" and "putString
            // ad_type=rewarded" become "ad | putString ad_type=rewarded".
            for (const auto& argument : call.arguments) text += (text.empty() ? "" : " | ") + argument;
            events.push_back(text);
        }
        return events;
    }
    // Runs frames until the failure report in flight has ended one way or the other.
    void FinishReport(const Testing::LogCapture& log)
    {
        // An event left over from earlier would end this wait at once, so callers reporting
        // repeatedly must clear the recorded calls first and open a new log capture.
        ASSERT_TRUE(PumpUntil(
            [&] { return !Events().empty() || log.Contains(Platform::LogType::Warning, "No internet connection"); }));
        // The extra frames give a late second event or warning the chance to show before the
        // caller checks.
        pump.Frames(2);
    }

    // As a member, the server exists before the constructor body asks it for a URL, and it is
    // destroyed only after the destructor body has restored the address.
    Testing::HttpTestServer server;
    AnalyticsTracker* tracker = nullptr;
};

// Five calls give four events: the rewarded display counts twice and both banner calls count for
// nothing.
TEST_F(AnalyticsTrackerTest, DisplaysAndFillsFollowTheEventTable)
{
    tracker->TrackDisplay(AdType::rewarded, "VIDEO_FOR_COINS");
    tracker->TrackDisplay(AdType::interstitial, "LEVEL_END");
    tracker->TrackDisplay(AdType::banner, "");
    tracker->TrackFill(AdType::rewarded);
    tracker->TrackFill(AdType::banner);
    EXPECT_EQ(Events(), (Strings{
                            "ad | putString ad_type=rewarded | putString ad_location=VIDEO_FOR_COINS",
                            "ad_video | putString ad_location=VIDEO_FOR_COINS",
                            "ad | putString ad_type=interstitial | putString ad_location=LEVEL_END",
                            "ad_fill | putString ad_type=rewarded",
                        }));
}

TEST_F(AnalyticsTrackerTest, AFailureCountsOnlyWhenTheProbeAnswers)
{
    struct Row {
        const char* name;
        Testing::HttpTestAnswer answer;
        bool counted;
    };
    const std::vector<Row> rows = {
        {"online", {.status = 200, .body = "ok"}, true},
        {"server error", {.status = 500}, false},
        {"redirect, not followed", {.redirectTo = "/elsewhere"}, true},
    };
    // The server's count runs on across rows, so the expected total does too: 1, 2, then 3.
    std::size_t requests = 0;
    for (const Row& row : rows) {
        Platform::Vendors::AnalyticsPlatform::getInstance().Bridge().ClearCalls();
        Testing::LogCapture log;
        server.Answer("/probe", row.answer);
        tracker->TrackAdFail(AdType::interstitial, "LEVEL_END");
        // This banner call would raise the request count by two for the row if it were not dropped
        // before the routine starts.
        tracker->TrackAdFail(AdType::banner, "");
        EXPECT_EQ(server.RequestCount("/probe"), requests) << row.name << ": not before the end of the frame";
        FinishReport(log);
        EXPECT_EQ(server.RequestCount("/probe"), ++requests) << row.name;
        EXPECT_EQ(Events(), row.counted ? Strings{"ad_fail | putString ad_type=interstitial | putString "
                                                  "ad_location=LEVEL_END"}
                                        : Strings{})
            << row.name;
        EXPECT_EQ(log.Contains(Platform::LogType::Warning, "No internet connection"), !row.counted) << row.name;
    }
    EXPECT_EQ(server.RequestCount("/probe"), requests) << "banners are never reported";
    // The redirect itself counted as an answer, yet its target was never requested.
    EXPECT_EQ(server.RequestCount("/elsewhere"), 0u);
}

TEST_F(AnalyticsTrackerTest, AnOfflineDeviceLogsTheWarningAndSendsNothing)
{
    // The tracker already holds this server's address, so the probe now goes to a server that no
    // longer answers.
    server.Stop();
    Testing::LogCapture log;
    tracker->TrackAdFail(AdType::rewarded, "VIDEO_FOR_COINS");
    FinishReport(log);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "No internet connection"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(AnalyticsTrackerTest, OnlyPhonesReportNoTabletAndOnlyOncePerInstallation)
{
    struct Row {
        const char* name;
        Platform::Vendors::DisplayMetrics metrics;
        bool failing;
        bool tablet;
    };
    // At 160 dpi, 1119 pixels are 6.99375 inches, just below the limit. The last row has a
    // tablet's metrics but expects false, because the failed reading takes precedence over them.
    const std::vector<Row> rows = {
        {"a phone", {}, false, false},
        {"a tablet", {160.0f, 160.0f, 800, 1280}, false, true},
        // 1120 pixels at 160 dpi: a diagonal of exactly 7.0 inches.
        {"exactly seven inches", {160.0f, 160.0f, 0, 1120}, false, true},
        {"just under seven inches", {160.0f, 160.0f, 0, 1119}, false, false},
        {"no density", {0.0f, 0.0f, 800, 1280}, false, false},
        {"the bridge fails", {160.0f, 160.0f, 800, 1280}, true, false},
    };
    auto& display = Platform::Vendors::AndroidDisplay::getInstance();
    for (const Row& row : rows) {
        display.Configure(row.metrics);
        display.SetFailing(row.failing);
        EXPECT_EQ(AnalyticsTracker::IsTablet(), row.tablet) << row.name;
    }

    // The last row leaves the display failing, which would make the tablet below count as a phone.
    display.SetFailing(false);
    display.Configure({160.0f, 160.0f, 800, 1280});
    tracker->TrackNoTablet();
    EXPECT_TRUE(Events().empty()) << "a tablet";
    display.Configure({});
    tracker->TrackNoTablet();
    tracker->TrackNoTablet();
    // Two calls before the restart and one after it must still leave a single event, so the
    // once-only mark has to survive stopping and starting the services.
    Stop();
    Start();
    tracker->TrackNoTablet();
    EXPECT_EQ(Events(), Strings{"no_tablet"});
}

} // namespace
} // namespace Quorvex::Tidewell
