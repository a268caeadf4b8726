// The advertisement glue in the shipped game, started as rovanta starts it: the game scene carries the single door
// to advertisements, and while the shipped network has no video for a placement (the test caps it there) a rewarded
// request is refused at the end of the frame without muting the game or stopping its countdown. The bonus-level
// offer's video button and the cross-promotion square are the shipped scene's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/course_test_session.h"
#include "core/services/core.h"
#include "crosspromo/cross_promo_service.h"
#include "game/economy/check_video_available.h"
#include "game/economy/hide_based_on_qarn_available.h"
#include "game/economy/scripted_ads_test_support.h"
#include "game/levels/load_bonus_level.h"
#include "game/economy/banners.h"
#include "game/levels/game_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine/time.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/crash_reporting_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "sdk/twsdk.h"

namespace {

using namespace Rovanta;
using Quorvex::Tidewell::TWSDK;

class AdsRunTest : public Rovanta::Testing::CourseSession {
protected:
    ~AdsRunTest() override { AdFacade::Install(nullptr); }

    // The shipped network has no video for the placement, however far its start has come.
    static void NoVideoFor(const std::string& placement)
    {
        auto& network = Platform::Vendors::MediationPlatform::Agent();
        auto settings = network.Settings();
        settings.cappedPlacements.insert(placement);
        network.Configure(settings);
    }
};

TEST_F(AdsRunTest, ARewardedRequestWithNoVideoFailsAtTheEndOfTheFrameAndLeavesTheGameAsItWas)
{
    ASSERT_TRUE(StartCourse(0));
    NoVideoFor("VIDEO_FOR_BONUSLVL");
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

TEST_F(AdsRunTest, TheBonusOfferStaysCoveredWithoutAVideoAndOneRewardLoadsTheBonusLevelOnce)
{
    ASSERT_TRUE(StartCourse(0));
    NoVideoFor("VIDEO_FOR_BONUSLVL");
    auto* offer = Platform::FindObjectOfType<LoadBonusLevel>();
    ASSERT_TRUE(offer && offer->blocker && offer->blocker->GetTransform().Parent());
    // The video button is the one the offer's cover lies over (the other panels have video buttons of their own).
    auto* check = offer->blocker->GetTransform().Parent()->GetGameObject().GetComponent<CheckVideoAvailable>();
    ASSERT_TRUE(check) << "the bonus-level offer and its video button";
    ASSERT_TRUE(check->blocker);
    EXPECT_EQ(check->blocker.Get(), offer->blocker.Get()) << "the button's cover is the one the offer obeys";
    EXPECT_EQ(check->placement, RewardedVideo_Placement::VIDEO_FOR_BONUSLVL);
    int outcomes = 0;
    std::vector<Platform::ScopedSubscription> heard;
    for (auto* event : {&TWSDK::VideoSuccessEvent(), &TWSDK::VideoCancelEvent(), &TWSDK::VideoFailEvent()})
        heard.emplace_back(*event, [&outcomes] { ++outcomes; });
    pump.AdvanceSeconds(1.1);
    EXPECT_TRUE(check->blocker->ActiveSelf()) << "the shipped SDK has no video to offer";
    offer->TryToWatchVideoForLoadBonusLevel();
    pump.Frame();
    EXPECT_EQ(outcomes, 0) << "a covered button asks for nothing";

    Rovanta::Testing::ScriptedAds ads;
    AdFacade::Install(&ads);
    pump.AdvanceSeconds(1.1);
    EXPECT_FALSE(check->blocker->ActiveSelf()) << "uncovered at the glue's next tick";
    std::vector<std::string> loaded;
    Platform::ScopedSubscription loads(LevelLoader::instance->OnLevelLoaded,
                                       [&loaded](const std::string& level) { loaded.push_back(level); });
    offer->TryToWatchVideoForLoadBonusLevel();
    EXPECT_EQ(ads.shown, std::vector<std::string>{"VIDEO_FOR_BONUSLVL"});
    EXPECT_EQ(Platform::AudioListener::Volume(), 0.0f);
    TWSDK::VideoSuccessEvent()();
    TWSDK::VideoSuccessEvent()();
    ASSERT_EQ(loaded.size(), 1u) << "one shown video pays once";
    EXPECT_EQ(loaded.front(), LevelLoader::instance->levelsConfig->bonusLevel.levelID);
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
}

TEST_F(AdsRunTest, TheCrossPromotionSquareStaysHiddenWhileTheServiceHasNoEmbeddedAd)
{
    Launch();
    ASSERT_TRUE(RunUntil([] { return Mirvalen::Core::IsInitialized() && Banners::instance; }, 5.0));
    ASSERT_NE(Mirvalen::Core::GetService<Mirvalen::CrossPromo::CrossPromoService>(), nullptr);
    auto* objects = Platform::FindObjectOfType<HideBasedOnQarnAvailable>(true);
    ASSERT_NE(objects, nullptr);
    ASSERT_FALSE(objects->objectsToHide.empty());
    auto& icon = objects->GetGameObject();
    EXPECT_FALSE(icon.ActiveSelf()) << "hidden until the level rules ask for it";
    icon.SetActive(true);
    pump.Frame();
    for (const auto& object : objects->objectsToHide) {
        ASSERT_TRUE(object);
        EXPECT_FALSE(object->ActiveSelf()) << object->Name() << ": the shipped configuration names no ad server";
    }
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
