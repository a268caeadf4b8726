#include "crosspromo/qarn/qarn_impression_target.h"

#include <gtest/gtest.h>

#include "crosspromo/embedded_square.h"
#include "crosspromo/qarn/qarn_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Consent::ConsentStatus;
using Platform::LogType;
using ::Testing::QarnTestServer;

constexpr const char* DeviceId = "38400000-8cf0-11bd-b23e-10b96e40000d";

class QarnImpressionTargetTest : public QarnTest {
protected:
    // Only the impression address varies between tests, as it decides whether the target posts; an
    // empty string still makes a list of one entry.
    DisplayedAdInfo Shown(std::string impressionUrl)
    {
        DisplayedAdInfo info;
        info.placementIdentifier = "default";
        info.promotedAppName = "Two";
        info.promotedAppId = "com.example.two";
        info.promotedMediaType = "game";
        info.clickTrackingUrls = {"https://example.org/click/v1"};
        info.impressionTrackingUrls = {std::move(impressionUrl)};
        info.creationId = "https://example.org/cr/v1.mp4";
        return info;
    }
    // Uses a new target for each call, so no identifier carries over from an earlier report.
    std::optional<bool> Report(AdUnit unit, const DisplayedAdInfo& info)
    {
        Qarn::QarnImpressionTarget target;
        target.Initialize();
        // The fetch answers through a hop to the main thread; these frames let it land before the
        // impression reads the identifier.
        pump.Frames(2);
        auto answer = Run([&](TargetReply reply) { target.ExecuteImpression(unit, info, reply); });
        target.Deinitialize();
        return answer;
    }
    std::vector<::Testing::HttpTestRequest> Events() const { return adServer.RequestsTo(QarnTestServer::EventPath); }
};

TEST_F(QarnImpressionTargetTest, AnAdWithoutImpressionAddressPostsOneDisplayEvent)
{
    // The queue is answered with 204 and no body, so the connector gets no ads and the events
    // counted come from the test's own target.
    adServer.AnswerQueue({204}, "");
    StartConnector();
    EXPECT_EQ(Report(AdUnit::Banner, Shown("https://example.org/imp")), false);
    EXPECT_TRUE(Events().empty());

    EXPECT_EQ(Report(AdUnit::EmbeddedSquare, Shown("")), true);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].body,
              R"({"event_type":"display","placement_name":"default","promoted_app_name":"Two",)"
              R"("promoted_app_id":"com.example.two","promoted_app_type":"game","url":"https://example.org/click/v1",)"
              R"("asset":"https://example.org/cr/v1.mp4","tracking_idfa":"00000000-0000-0000-0000-000000000000",)"
              R"("tracking_idfv":null,"app_id":"com.example.game"})");
}

TEST_F(QarnImpressionTargetTest, TheIdentifierGoesOutOnlyWhileGrantedAndFailuresAreLoggedMasked)
{
    // Must be set before the target starts, because Initialize fetches the identifier only if the
    // cached status is Granted.
    DeviceScript::Current().status = ConsentStatus::Granted;
    adServer.AnswerQueue({204}, "");
    adServer.AnswerEvents(500);
    StartConnector();
    EXPECT_EQ(Report(AdUnit::Rewarded, Shown("")), true) << "answered true whatever the server said";
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_NE(Events()[0].body.find(std::string("\"tracking_idfa\":\"") + DeviceId), std::string::npos);
    EXPECT_NE(Events()[0].body.find("\"placement_name\":\"rewarded\""), std::string::npos);
    EXPECT_TRUE(log.Contains(LogType::Error, "[qarn] Impression event failed server-side.\nHttp code:500"));
    // Goes through all captured messages, not just the failure, so an unmasked identifier logged
    // elsewhere would also fail the test.
    for (const auto& message : log.Messages()) EXPECT_EQ(message.text.find(DeviceId), std::string::npos);

    // Withdrawn later: the fetched identifier stays, but the event carries the zero one.
    Qarn::QarnImpressionTarget target;
    target.Initialize();
    pump.Frames(2);
    DeviceScript::Current().status = ConsentStatus::Denied;
    EXPECT_EQ(Run([&](TargetReply reply) { target.ExecuteImpression(AdUnit::Interstitial, Shown(""), reply); }), true);
    EXPECT_EQ(target.Idfa(), DeviceId);
    EXPECT_NE(Events().back().body.find("\"tracking_idfa\":\"00000000-0000-0000-0000-000000000000\""), std::string::npos);
}

TEST_F(QarnImpressionTargetTest, EndToEndTheServersVideoBecomesAnAdWhoseImpressionIsPostedOnce)
{
    ServeCreative("/cr/v1.mp4");
    // The element's empty impression address is what makes the ad fall to this target.
    adServer.AnswerQueue({200}, QarnTestServer::Queue("com.example.game",
                                                      {{"video", "[" +
                                                                     QarnTestServer::Element(
                                                                         "com.example.two", "Two", server.Url("/click/v1"),
                                                                         "", R"({"video":")" + server.Url("/cr/v1.mp4") +
                                                                                 "\"}") +
                                                                     "]"}}));
    // Leaves the embedded square as the only unit to ask for. The text starts with a comma because
    // it is spliced into an open JSON object.
    const auto service = StartConnector(R"(,"queryForBanners":false,"queryForInterstitials":false,"queryForRewarded":false)");
    ASSERT_TRUE(PumpUntil([&] { return service->IsAdAvailable(AdUnit::EmbeddedSquare); }));
    EXPECT_EQ(server.RequestCount("/cr/v1.mp4"), 1u);
    // Shown as the game shows it: the square reports its impression when it comes on screen.
    const auto square = service->GetAd<EmbeddedSquare>();
    ASSERT_NE(square, nullptr);
    auto& host = Platform::GameObject::Create("Square");
    const auto target = Platform::RenderTexture::GetTemporary({.width = 64, .height = 64});
    square->Show(target, &host, [](EmbeddedSquare&) {});
    ASSERT_TRUE(PumpUntil([&] { return Events().size() == 1; }));
    // The wait above ends at the first event; these extra frames give a second one the chance to
    // show up.
    pump.Frames(10);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_NE(Events()[0].body.find("\"asset\":\"" + server.Url("/cr/v1.mp4") + "\""), std::string::npos);
    EXPECT_NE(Events()[0].body.find("\"url\":\"" + server.Url("/click/v1") + "\""), std::string::npos);
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
