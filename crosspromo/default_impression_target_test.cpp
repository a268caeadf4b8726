/*
 * Sends the default impression target's requests to the fixture's content server and judges it by
 * request counts, warnings and the final answer. The server's counts add up within a test, so the
 * order of the Impress calls matters. A last test fixes the exact text form of the ad record.
 */
#include "crosspromo/default_impression_target.h"

#include <gtest/gtest.h>

#include "crosspromo/target_test_support.h"

namespace Mirvalen::CrossPromo::Testing {
namespace {

using Platform::LogType;

class ImpressionTargetTest : public TargetTest {
protected:
    std::optional<bool> Impress(std::vector<std::string> urls)
    {
        DisplayedAdInfo info;
        info.impressionTrackingUrls = std::move(urls);
        DefaultImpressionTarget target;
        return Run([&](TargetReply reply) { target.ExecuteImpression(AdUnit::Banner, info, reply); });
    }
};

TEST_F(ImpressionTargetTest, FailingAddressesAreTriedThreeTimesAndAnyTwoHundredCounts)
{
    server.Answer("/imp/bad", {.status = 500});
    server.Answer("/imp/good", {.status = 204});
    int raised = 0;
    // The event is shared by all instances, so the subscription is scoped to end with the test and
    // its local counter.
    Platform::ScopedSubscription seen(DefaultImpressionTarget::Impression(), [&](const DisplayedAdInfo&) { ++raised; });

    EXPECT_EQ(Impress({server.Url("/imp/bad"), server.Url("/imp/good")}), true);
    EXPECT_EQ(server.RequestCount("/imp/bad"), 3u);
    EXPECT_EQ(server.RequestCount("/imp/good"), 1u);
    // Exactly one warning per attempt number also shows that the good address added none.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(LogCount(LogType::Warning, "attempt " + std::to_string(attempt) + " of 3."), 1u);
    }

    EXPECT_EQ(Impress({server.Url("/imp/bad")}), false);
    // With no addresses no attempt is made, so the success flag keeps its initial false.
    EXPECT_EQ(Impress({}), false);

    raised = 0;
    EXPECT_EQ(Impress({server.Url("/imp/good"), "", server.Url("/imp/good")}), true);
    EXPECT_EQ(raised, 3) << "raised for the empty address too";
    // One request from the first call plus two from the last; the empty address sends none.
    EXPECT_EQ(server.RequestCount("/imp/good"), 3u);
}

TEST_F(ImpressionTargetTest, AnAddressOfAnotherSchemeFailsWithoutARequest)
{
    // The refusal counts as a failed attempt, so all three warnings still appear.
    EXPECT_EQ(Impress({"file:///etc/passwd"}), false);
    EXPECT_EQ(LogCount(LogType::Warning, "[cp] Can't execute impression request on attempt"), 3u);
}

TEST(DisplayedAdInfoTest, TextFormListsEveryFieldInOrder)
{
    AdData data;
    data.internalIdentifier = "com.example.two";
    data.name = "Two";
    data.clickUrls = {"https://a/c1", "https://a/c2"};
    data.useDefaultPage = true;
    const auto info = DisplayedAdInfo::FromAdData(data, "default");
    EXPECT_FALSE(info.alreadyClicked);
    // An empty list prints as "[ ]", and the text ends with a separator.
    EXPECT_EQ(info.ToString(),
              "placementIdentifier: default, creationId: (null), promotedAppId: com.example.two, promotedAppName: Two, "
              "clickTrackingUrls [ https://a/c1, https://a/c2], impressionTrackingUrls [ ], promotedMediaType: (null), "
              "appStoreProductPageId: (null), alternativeClickUrl: (null), bundleId: (null), appStoreId: (null), "
              "useDefaultPage: True, storeUrl: (null), webUrl: (null), utmSource: (null), alreadyClicked: False, ");
}

} // namespace
} // namespace Mirvalen::CrossPromo::Testing
