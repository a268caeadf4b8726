// The mediation adapter in the shipped game, started as rovanta starts it: the advertisement start makes the adapter
// under the SDK facade, gives it the shipped device's mediation consent and the shipped network key, and the shipped
// simulated network keeps an interstitial ready for the mechanisms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/ads/iron_source_provider.h"
#include "sdk/twsdk.h"

namespace {

using Quorvex::Tidewell::IronSourceProvider;
using Quorvex::Tidewell::TWSDK;

class MediationRunTest : public Rovanta::Testing::CourseSession {};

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

} // namespace
