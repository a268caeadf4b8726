// The advertisement glue in the shipped game, started as rovanta starts it: the game scene carries the single door
// to advertisements, and with the SDK facade as it ships (no mechanism yet) a rewarded request is refused at the end
// of the frame without muting the game or stopping its countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "game/economy/banners.h"
#include "game/levels/game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/crash_reporting_platform.h"
#include "sdk/twsdk.h"

namespace {

using namespace Rovanta;
using Quorvex::Tidewell::TWSDK;

class AdsRunTest : public Rovanta::Testing::CourseSession {};

TEST_F(AdsRunTest, ARewardedRequestWithNoVideoFailsAtTheEndOfTheFrameAndLeavesTheGameAsItWas)
{
    ASSERT_TRUE(StartCourse(0));
    const auto banners = Banners::instance;
    ASSERT_TRUE(banners) << "the game scene carries the ads glue";
    auto rules = GameManager::instance;
    ASSERT_TRUE(rules);
    const bool countdown = rules->lvlsOnTime;
    const float scale = Platform::Time::TimeScale();

    int failures = 0;
    Platform::ScopedSubscription failed(TWSDK::VideoFailEvent(), [&failures] { ++failures; });
    banners->ShowRewardedVideo(RewardedVideo_Placement::VIDEO_FOR_BONUSLVL);
    banners->ShowInterstitial(Interstitial_Placement::LEVEL_RESTART);
    pump.Frame();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(banners->IsAdShowing());
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_EQ(rules->lvlsOnTime, countdown);
    EXPECT_EQ(Platform::Time::TimeScale(), scale);
}

// The shipped start-up: the game's start-up component starts the SDK; once the shipped device has decided the
// attribution consent, the attribution adapter comes (once) and the advertisement start begins after the remote
// values arrived, as the shipped local configuration asks.
TEST_F(AdsRunTest, TheShippedStartUpCreatesTheAttributionAdapterOnceAndBeginsTheAdvertisementStart)
{
    int starts = 0, socialReady = 0;
    Platform::ScopedSubscription started(TWSDK::InitializationStartEvent(), [&starts] { ++starts; });
    Platform::ScopedSubscription social(TWSDK::FbInitComplete(), [&socialReady] { ++socialReady; });
    ASSERT_TRUE(StartCourse(0));
    ASSERT_TRUE(pump.FramesUntil([&] { return TWSDK::InitializationComplete() && socialReady > 0; }));
    pump.Frames(5);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(socialReady, 1);
    // The build's description reaches crash reports: the SDK's version first, then the module table in order.
    const auto calls = Platform::Vendors::CrashReportingPlatform::getInstance().Bridge().Calls();
    const auto version = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
        return call.method == "setCustomKey" && !call.arguments.empty() && call.arguments.front() == "TWSDK Version";
    });
    ASSERT_NE(version, calls.end());
    EXPECT_EQ(version->arguments, (std::vector<std::string>{"TWSDK Version", "1.56", "String"}));
    ASSERT_GE(std::distance(version, calls.end()), 51);
    EXPECT_EQ((version + 50)->arguments, (std::vector<std::string>{"Application Identifier", "com.rovanta.app", "String"}));
    const auto* sdk = TWSDK::Instance();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(TWSDK::GetAppId(), "com.rovanta.app");
    ASSERT_TRUE(sdk->AppsFlyer());
    EXPECT_EQ(&sdk->AppsFlyer()->GetGameObject().GetTransform().Parent()->GetGameObject(), &sdk->GetGameObject());
    EXPECT_EQ(Platform::FindObjectsOfType<Quorvex::Tidewell::AppsFlyerProvider>().size(), 1u);
    EXPECT_TRUE(sdk->AppsFlyer()->SdkStarted()) << "the shipped device grants the attribution consent";
    EXPECT_TRUE(sdk->Tracker());
    // The shipped device is a phone: it says so once, however often the providers are checked.
    const auto events = Platform::Vendors::AnalyticsPlatform::getInstance().Bridge().Calls();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& call) {
                                return call.method == "logEvent" && call.arguments ==
                                                                        std::vector<std::string>{"no_tablet"};
                            }),
              1);
    // The shipped device reports an organic install.
    ASSERT_TRUE(pump.FramesUntil([] { return TWSDK::HasConversionData(); }));
    EXPECT_EQ(Platform::StoredSettings::Current()->GetString(Quorvex::Tidewell::AppsFlyerProvider::AdSourceKey), "organic");
    EXPECT_FALSE(log.Contains(Platform::LogType::Error, "TWSDK"));
}

} // namespace
