// The mediation adapter in the shipped game, started as rovanta starts it: the advertisement start makes the adapter
// under the SDK facade, gives it the shipped device's mediation consent and the shipped network key, and the shipped
// simulated network keeps an interstitial ready for the mechanisms; a rewarded request of the game's kind goes through
// the rewarded mechanism to the network's video and ends in success once the network's reward came.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/mediation_test_session.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/ads/iron_source_provider.h"
#include "sdk/ads/rewarded_mechanism.h"
#include "sdk/twsdk.h"

namespace {

using Quorvex::Tidewell::IronSourceProvider;
using Quorvex::Tidewell::TWSDK;

class MediationRunTest : public Rovanta::Testing::MediationSession {};

TEST_F(MediationRunTest, TheAdvertisementStartMakesTheAdapterOnceAndTheShippedNetworkFillsAnInterstitial)
{
    ASSERT_TRUE(StartCourse(0));
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::AdsProvider() != nullptr; }));
    const auto adapters = Platform::FindObjectsOfType<IronSourceProvider>();
    ASSERT_EQ(adapters.size(), 1u);
    IronSourceProvider& adapter = *adapters.front();
    EXPECT_EQ(TWSDK::AdsProvider(), &adapter);
    EXPECT_EQ(adapter.GetGameObject().Name(), "IronSourceProvider");
    EXPECT_EQ(&adapter.GetGameObject().GetTransform().Parent()->GetGameObject(), &TWSDK::Instance()->GetGameObject());
    ASSERT_TRUE(adapter.ImpressionTracker());
    EXPECT_EQ(&adapter.ImpressionTracker()->GetGameObject().GetTransform().Parent()->GetGameObject(),
              &adapter.GetGameObject());
    EXPECT_TRUE(adapter.HasConsent()) << "the shipped device grants the mediation consent";

    // Automatic caching, as the shipped local configuration asks.
    ASSERT_TRUE(pump.FramesUntil([&] { return adapter.IsInterstitialReady("LEVEL_END"); }));
    const auto methods = Platform::Vendors::MediationPlatform::Agent().Bridge().Calls();
    std::vector<std::string> started;
    for (const auto& call : methods) {
        if (call.method == "init" || call.method == "setConsent" || call.method == "loadInterstitial") {
            started.push_back(call.method + (call.arguments.empty() ? "" : " " + call.arguments.front()));
        }
    }
    // The test's frames run faster than the network's real-time answer: a load may be given up for lost and repeated.
    ASSERT_GE(started.size(), 3u);
    started.resize(3);
    EXPECT_EQ(started, (std::vector<std::string>{"setConsent true", "init simulated-mediation-key", "loadInterstitial"}));

    // The attribution start tells which mediation the build has.
    bool described = false;
    for (const auto& call : Platform::Vendors::AttributionPlatform::getInstance().Bridge().Calls()) {
        if (call.method == "setAdditionalData" && !call.arguments.empty()) described = call.arguments.front() == "twsdk=1.56 IS";
    }
    EXPECT_TRUE(described);
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "IronSourceProvider"));
}

// A client as the game writes one: it subscribes to the three outcomes right before the request and lets go of all
// three in whichever comes.
TEST_F(MediationRunTest, AGameStyleRewardedRequestEndsInSuccessAfterTheNetworksRewardWithItsAnalyticsInOrder)
{
    using Platform::Vendors::AnalyticsPlatform;
    using Platform::Vendors::MediationPlatform;
    ASSERT_TRUE(StartCourse(0));
    auto& network = MediationPlatform::Agent();
    auto settings = network.Settings();
    settings.showMilliseconds = 200;
    network.Configure(settings);
    // Watched to the end: the network's reward comes before the close.
    network.ScriptRewardedPlay({.rewarded = true, .rewardAfterCloseMilliseconds = -1});
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::IsRewardedReady("VIDEO_FOR_COINS", false); }));
    const auto* mechanism = Platform::FindObjectOfType<Quorvex::Tidewell::RewardedMechanism>();
    ASSERT_NE(mechanism, nullptr);
    EXPECT_EQ(mechanism->AdsProvider(), TWSDK::AdsProvider()) << "the advertisement start handed the adapter over";

    const std::size_t analyticsBefore = AnalyticsPlatform::getInstance().Bridge().Calls().size();
    std::vector<std::string> story;
    const auto analytics = [&] {
        std::vector<std::string> names;
        const auto calls = AnalyticsPlatform::getInstance().Bridge().Calls();
        for (std::size_t i = analyticsBefore; i < calls.size(); ++i) {
            if (calls[i].method == "logEvent" && !calls[i].arguments.empty()) names.push_back(calls[i].arguments.front());
        }
        return names;
    };
    std::vector<Platform::ScopedSubscription> client;
    const auto heard = [&](const char* outcome) {
        return [&, outcome] {
            for (const auto& name : analytics()) story.push_back(name);
            story.push_back(outcome);
            client.clear();
        };
    };
    Platform::ScopedSubscription display(TWSDK::VideoDisplayEvent(), [&] { story.push_back("display after " + analytics().back()); });
    client.emplace_back(TWSDK::VideoSuccessEvent(), heard("success"));
    client.emplace_back(TWSDK::VideoCancelEvent(), heard("cancel"));
    client.emplace_back(TWSDK::VideoFailEvent(), heard("fail"));
    TWSDK::ShowRewarded("VIDEO_FOR_COINS");
    EXPECT_TRUE(story.empty()) << "never inside the call";
    ASSERT_TRUE(pump.FramesUntil([&] { return client.empty(); }));
    ASSERT_FALSE(story.empty());
    EXPECT_EQ(story.front(), "display after ad_video") << "the display is tracked before the game hears of it";
    EXPECT_EQ(story.back(), "success");
    const std::vector<std::string> tracked(story.begin() + 1, story.end() - 1);
    const std::vector<std::string> expected = {"ad", "ad_video", "ad_impression"};
    std::vector<std::string> shown;
    for (const auto& name : tracked) {
        if (std::find(expected.begin(), expected.end(), name) != expected.end()) shown.push_back(name);
    }
    EXPECT_EQ(shown, expected) << ::testing::PrintToString(story);
    EXPECT_EQ(std::count(story.begin(), story.end(), "success"), 1);
    pump.Frames(5);
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "RewardedMechanism"));
}

} // namespace
