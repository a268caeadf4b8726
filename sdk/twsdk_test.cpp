/*
 * These tests drive the static TWSDK facade on a manual clock and judge it by its events, the
 * stored settings and the calls recorded by simulated vendor platforms. The first group needs only
 * an engine and a settings directory. The second also starts the framework with a simulated
 * device: StartWith must come first, then DecideAttribution and Fetch supply the answers that the
 * start-up waits for. Both fixture helpers read the pump's clock, so delays are measured in
 * simulated seconds.
 */
#include "sdk/twsdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/services/remote_config_service_interface.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/android_activity.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/sdk_test_fixture.h"
#include "sdk/tracking/analytics_tracker.h"
#include "testing/engine_fixture.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace {

using Quorvex::Tidewell::AppsFlyerProvider;
using Quorvex::Tidewell::TWSDK;
using Quorvex::Tidewell::Testing::AttributionKeys;
using Quorvex::Tidewell::Testing::LocalValues;

// The facade's state is static and would outlive a test, so it is reset on both sides. TearDown
// runs before the members are destroyed, so the last reset still has the engine and the directory.
class TWSDKTest : public Testing::EngineTest {
protected:
    void SetUp() override { TWSDK::Reset(); }
    void TearDown() override { TWSDK::Reset(); }

    // The facade keeps its flags in the stored settings: a fresh store per test.
    Testing::TemporaryDirectory directory;
};

TEST_F(TWSDKTest, StartsOnceOnAnObjectThatSurvivesSceneLoads)
{
    TWSDK::StartTWSDK();
    TWSDK* first = TWSDK::Instance();
    ASSERT_NE(first, nullptr);
    TWSDK::StartTWSDK();
    EXPECT_EQ(TWSDK::Instance(), first);
    // Comparing Instance() alone would miss a second object that never became the instance, so the
    // scene objects are counted too.
    EXPECT_EQ(Platform::FindObjectsOfType<TWSDK>().size(), 1u);
    EXPECT_EQ(first->GetGameObject().GetScene().Name(), Platform::SceneManager::PersistentSceneName);
    EXPECT_TRUE(first->Tracker());
}

TEST_F(TWSDKTest, DestroyedFacadeNeverStartsAgain)
{
    TWSDK::StartTWSDK();
    Platform::Destroy(TWSDK::Instance()->GetGameObject());
    // The frame lets the destruction take place before the facade is asked for again.
    Frame();
    EXPECT_EQ(TWSDK::Instance(), nullptr);
    TWSDK::StartTWSDK();
    // The search covers the scene objects, so it would also find a new component that Instance()
    // does not report.
    EXPECT_EQ(Platform::FindObjectOfType<TWSDK>(), nullptr);
    EXPECT_EQ(TWSDK::GetLocalParameter("appId"), "");
}

// Nothing to show (no adapter, no cross-promotion) or a refused show: the caller still gets its one outcome, at the
// end of the frame.
TEST_F(TWSDKTest, ARefusedShowFailsAtTheEndOfTheFrameNeverInsideTheCall)
{
    struct Row {
        const char* name;
        bool rewarded;
        bool destroyed;
        bool noAds;
    };
    const std::vector<Row> rows = {
        {"rewarded, nothing to show", true, false, false},
        {"interstitial, nothing to show", false, false, false},
        {"interstitial under no-ads", false, false, true},
        {"rewarded under no-ads", true, false, true},
        {"rewarded, destroyed facade", true, true, false},
        {"interstitial, destroyed facade", false, true, false},
    };
    for (const Row& row : rows) {
        // SetUp runs once for the whole table, so each row resets the facade itself. Otherwise the
        // destroyed state of one row would stop the next row's start.
        TWSDK::Reset();
        TWSDK::StartTWSDK();
        // With false the choice lasts for this run only, so nothing reaches the stored settings
        // that the following rows share.
        if (row.noAds) TWSDK::DisableAds(false);
        if (row.destroyed) {
            Platform::Destroy(TWSDK::Instance()->GetGameObject());
            Frame();
        }
        int videoFails = 0, interstitialFails = 0, others = 0;
        // The subscriptions are declared after the counters they capture and live inside the loop
        // body, so they end before those counters do and never count another row's events.
        Platform::ScopedSubscription videoFail(TWSDK::VideoFailEvent(), [&] { ++videoFails; });
        Platform::ScopedSubscription interstitialFail(TWSDK::InterstitialFailEvent(), [&] { ++interstitialFails; });
        std::vector<Platform::ScopedSubscription> rest;
        for (auto* event : {&TWSDK::VideoSuccessEvent(), &TWSDK::VideoCancelEvent(), &TWSDK::InterstitialCloseEvent()})
            rest.emplace_back(*event, [&] { ++others; });
        // Neither kind of advertisement is ready in any row, which makes the show below a refused
        // one whatever the reason.
        EXPECT_FALSE(TWSDK::IsRewardedReady("VIDEO_FOR_COINS", false)) << row.name;
        EXPECT_FALSE(TWSDK::IsInterstitialReady("LEVEL_END")) << row.name;
        if (row.rewarded) {
            TWSDK::ShowRewarded("VIDEO_FOR_COINS");
        } else {
            TWSDK::ShowInterstitial("LEVEL_END");
        }
        EXPECT_EQ(videoFails + interstitialFails, 0) << row.name << ": not inside the call";
        // Three frames are more than the one needed, so that a failure reported twice would show
        // up in the exact counts below.
        Frames(3);
        EXPECT_EQ(videoFails, row.rewarded ? 1 : 0) << row.name;
        EXPECT_EQ(interstitialFails, row.rewarded ? 0 : 1) << row.name;
        EXPECT_EQ(others, 0) << row.name;
    }
}

TEST_F(TWSDKTest, NoAdsHoldsForTheRunOrPermanentlyAndTheFirstSessionIsRememberedOnce)
{
    TWSDK::StartTWSDK();
    EXPECT_TRUE(TWSDK::Instance()->IsFirstSession());
    EXPECT_FALSE(TWSDK::Instance()->NoAds());
    TWSDK::DisableAds(false);
    EXPECT_TRUE(TWSDK::Instance()->NoAds());
    // The stored value stays 0, which is why the second run below starts with advertisements
    // allowed again.
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt(TWSDK::NoAdsKey), 0);

    // The next run of the application.
    Platform::Destroy(TWSDK::Instance()->GetGameObject());
    Frame();
    // A new run needs both steps: the old object is destroyed, then Reset clears the memory of
    // that destruction, without which StartTWSDK would do nothing. The settings in the directory
    // survive, as they would on a device.
    TWSDK::Reset();
    TWSDK::StartTWSDK();
    EXPECT_FALSE(TWSDK::Instance()->IsFirstSession());
    EXPECT_FALSE(TWSDK::Instance()->NoAds());
    TWSDK::DisableAds(true);
    Platform::Destroy(TWSDK::Instance()->GetGameObject());
    Frame();
    TWSDK::Reset();
    TWSDK::StartTWSDK();
    // Reset has cleared the static state, so this answer can only come from what DisableAds(true)
    // stored in the previous run.
    EXPECT_TRUE(TWSDK::Instance()->NoAds());
}

TEST_F(TWSDKTest, TheWifiSettingsOpenThroughTheCurrentActivity)
{
    auto& activity = Platform::Vendors::AndroidActivity::currentActivity();
    // The activity is shared by the whole process, so its call log is emptied first and its
    // failing mode is cleared at the end, before other tests use it.
    activity.Reset();
    TWSDK::ShowWifiSettings();
    EXPECT_EQ(Mirvalen::Consent::Testing::CallLog(activity.Bridge()),
              (std::vector<std::string>{"Intent(android.settings.WIFI_SETTINGS)", "startActivity(intent)"}));
    activity.SetFailing(true);
    EXPECT_NO_THROW(TWSDK::ShowWifiSettings());
    activity.Reset();
}

// The start-up with the framework and the simulated device.
class TWSDKStartTest : public Quorvex::Tidewell::Testing::SdkTest {
protected:
    // The order matters. The configuration and the scripted fetch must be in place before the
    // framework starts, the service can be looked up only afterwards, and the start event is
    // subscribed to before StartTWSDK so that an immediate start is not missed.
    void StartWith(const LocalValues& local)
    {
        WriteLocalConfiguration(local);
        Configure(Mirvalen::Consent::Testing::TwoViews);
        // The facade's own first fetch never answers unless a test makes one that does.
        Remote().ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
        started.emplace(TWSDK::InitializationStartEvent(), [this] {
            ++starts;
            startedAt = pump.Clock().Now();
        });
        TWSDK::StartTWSDK();
    }
    // Scripts the device's answer for the attribution template, then runs the consent request to
    // its end. The time is taken after the wait, so expected delays count from the finished
    // decision, not from the request.
    void DecideAttribution(bool granted)
    {
        Device().Configure({.decisions = {{AppsFlyerProvider::UsercentricsTemplateId, granted}}});
        Await(consent->AskForConsentAsync(Mirvalen::Consent::ConsentType::Legal));
        decidedAt = pump.Clock().Now();
    }
    // The answer must be scripted before the fetch that consumes it. Flush then delivers it
    // without waiting for a later frame.
    void Fetch(bool succeeds)
    {
        Remote().ScriptNextFetch({.outcome = succeeds ? Platform::Vendors::FetchOutcome::Succeeded
                                                      : Platform::Vendors::FetchOutcome::Failed,
                                  .replaceEntries = true,
                                  .entries = {{"A", "remote"}}});
        remote->FetchRemoteConfig();
        Remote().Bridge().Flush();
    }
    std::size_t Adapters() const { return Platform::FindObjectsOfType<AppsFlyerProvider>().size(); }
    static Platform::Vendors::RemoteConfigPlatform& Remote()
    {
        return Platform::Vendors::RemoteConfigPlatform::getInstance();
    }
    static Platform::Vendors::AttributionPlatform& Attribution()
    {
        return Platform::Vendors::AttributionPlatform::getInstance();
    }

    std::shared_ptr<Mirvalen::Firebase::IFirebaseRemoteConfigService> remote;
    std::optional<Platform::ScopedSubscription> started;
    int starts = 0;
    double startedAt = -1.0;
    double decidedAt = 0.0;
};

enum class RemoteAnswer { None, Succeeds, Fails };

// An empty optional differs from a false or zero value here: an undecided attribution creates no
// adapter while a denied one does, and a start after 0.0 s is an immediate start while none means
// it must not happen.
struct StartRow {
    const char* name;
    LocalValues local;
    std::optional<bool> attribution;  // none: not decided
    RemoteAnswer remote;              // a fetch made 1 s after the decision
    bool firstSession;
    bool conversionAnswers;
    std::optional<double> startsAfter; // seconds after the decision; none: never
};

class TWSDKStartOrderTest : public TWSDKStartTest, public ::testing::WithParamInterface<StartRow> {};

// Puts the attribution keys in front of a row's own values. The list is taken by value, so the
// shared constants stay unchanged.
LocalValues With(LocalValues values)
{
    values.insert(values.begin(), AttributionKeys.begin(), AttributionKeys.end());
    return values;
}

TEST_P(TWSDKStartOrderTest, AdvertisementsStartAfterTheirWaits)
{
    const StartRow& row = GetParam();
    ::Testing::LogCapture log;
    // A stored 0 marks a later session. It must be written before StartWith, because the facade
    // starts there.
    if (!row.firstSession) Platform::StoredSettings::Current()->SetInt(TWSDK::FirstSessionKey, 0);
    if (row.conversionAnswers) Attribution().Configure({.conversionData = std::string(R"({"af_status":"Organic"})")});
    StartWith(row.local);
    if (row.attribution) DecideAttribution(*row.attribution);
    bool fetched = false;
    // The window of 15 s outlasts the longest expected delay of 10 s, so a row without a start is
    // told apart from a slow one.
    for (double t = 0.0; t < 15.0; t += ::Testing::FramePump::DefaultFrame) {
        // Time zero is the decision, so a fetch at 1 s gives the expected delay of 1.0 in the rows
        // that wait for the remote configuration. The flag keeps it to one fetch.
        if (!fetched && t >= 1.0 && row.remote != RemoteAnswer::None) {
            fetched = true;
            Fetch(row.remote == RemoteAnswer::Succeeds);
        }
        // Flushing before the frame lets that same frame act on the answers.
        Attribution().Bridge().Flush();
        pump.Frame();
    }
    const bool keys = std::any_of(row.local.begin(), row.local.end(),
                                  [](const auto& entry) { return entry.first == "AppsFlyer_devKey"; });
    // The adapter depends on a decision having been made, not on its being granted. With a
    // decision but no key there is no adapter, no vendor call, and an error in the log.
    const bool adapter = row.attribution && keys;
    EXPECT_EQ(Adapters(), adapter ? 1u : 0u);
    EXPECT_EQ(Attribution().Bridge().Methods().empty(), !adapter);
    EXPECT_EQ(log.Contains(Platform::LogType::Error, "has no \"AppsFlyer_devKey\""), row.attribution && !keys);
    EXPECT_EQ(TWSDK::InitializationComplete(), row.startsAfter.has_value());
    if (!row.startsAfter) {
        EXPECT_EQ(starts, 0);
        return;
    }
    EXPECT_EQ(starts, 1) << "InitializationStartEvent once";
    // The tolerance of 0.1 s is five default frames.
    EXPECT_NEAR(startedAt - decidedAt, *row.startsAfter, 0.1);
}

const LocalValues AfterRemote = {{"initialize_after_remote_config", "TRUE"}};
const LocalValues DeepLink = {{"wait_for_deeplink", "TRUE"}};

// A first session waits for the deep link: "3" gives 3 s, while "abc" or no value falls back to 6
// s, and the key spelt "deepling_wait_time" is still read. A later session waits for conversion
// data instead and gives up after 10 s. The wait for the remote configuration ends on success or
// failure alike, but has no time-out within the window.
INSTANTIATE_TEST_SUITE_P(
    Table, TWSDKStartOrderTest,
    ::testing::Values(
        StartRow{"undecided", AttributionKeys, std::nullopt, RemoteAnswer::Succeeds, true, true, std::nullopt},
        StartRow{"granted", AttributionKeys, true, RemoteAnswer::None, true, true, 0.0},
        StartRow{"denied", AttributionKeys, false, RemoteAnswer::None, true, true, 0.0},
        StartRow{"no attribution key", {{"appId", "com.rovanta.app"}}, true, RemoteAnswer::None, true, true,
                 std::nullopt},
        StartRow{"remote wait, success", With(AfterRemote), true, RemoteAnswer::Succeeds, false, true, 1.0},
        StartRow{"remote wait, failure", With(AfterRemote), true, RemoteAnswer::Fails, false, true, 1.0},
        StartRow{"remote wait, no event", With(AfterRemote), true, RemoteAnswer::None, false, true, std::nullopt},
        StartRow{"deep link 3", With({{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "3"}}), true,
                 RemoteAnswer::None, true, true, 3.0},
        StartRow{"deep link abc", With({{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "abc"}}), true,
                 RemoteAnswer::None, true, true, 6.0},
        StartRow{"deep link, older key", With({{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "2"}}), true,
                 RemoteAnswer::None, true, true, 2.0},
        StartRow{"deep link absent", With(DeepLink), true, RemoteAnswer::None, true, true, 6.0},
        StartRow{"later run waits for the conversion time-out", With(DeepLink), true, RemoteAnswer::None, false,
                 false, 10.0}),
    [](const ::testing::TestParamInfo<StartRow>& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "deep link 3" becomes
        // "deep_link_3". The cast is needed because isalnum is undefined for negative char values.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                        '_');
        return name;
    });

TEST_F(TWSDKStartTest, ParametersPreferANonEmptyRemoteValue)
{
    // These entries are on the platform from the outset, but StartWith silences the first fetch,
    // so the facade sees local values until the fetch below.
    Remote().Configure({.entries = {{"BOTH", "remote"}, {"EMPTY_REMOTE", ""}, {"REMOTE_ONLY", "r"}}});
    StartWith({{"BOTH", "local"}, {"EMPTY_REMOTE", "local"}, {"LOCAL_ONLY", "l"}});
    struct Row {
        const char* key;
        const char* beforeFetch;
        const char* afterFetch;
    };
    const std::vector<Row> rows = {
        {"BOTH", "local", "remote"},
        {"EMPTY_REMOTE", "local", "local"},
        {"REMOTE_ONLY", "", "r"},
        {"LOCAL_ONLY", "l", "l"},
        {"NOWHERE", "", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(TWSDK::GetParameter(row.key), row.beforeFetch) << row.key;
    Remote().ScriptNextFetch({});
    remote->FetchRemoteConfig();
    ASSERT_TRUE(PumpUntil([&] { return remote->IsRemoteConfigLoaded(); }));
    for (const Row& row : rows) EXPECT_EQ(TWSDK::GetParameter(row.key), row.afterFetch) << row.key;
    // The remote getter does not fall back to the local configuration, unlike GetParameter.
    EXPECT_EQ(TWSDK::GetRemoteParameter("LOCAL_ONLY"), "");
    EXPECT_EQ(TWSDK::GetAppId(), "");
}

TEST_F(TWSDKStartTest, AFrameworkRestartCreatesNoSecondAdapterAndStartsNothingTwice)
{
    StartWith(AttributionKeys);
    // The user id is set before the decision, when no adapter exists yet to receive it.
    TWSDK::SetCustomUserId("player-1");
    DecideAttribution(true);
    pump.Frames(3);
    ASSERT_EQ(Adapters(), 1u);
    ASSERT_EQ(starts, 1);
    int conversions = 0;
    Platform::ScopedSubscription forwarded(TWSDK::ReceivedConversionData(),
                                           [&](const TWSDK::ConversionDictionary&) { ++conversions; });
    // The vendor callback is invoked directly, and the event must be forwarded within that call,
    // as no frame runs before the check.
    TWSDK::Instance()->AppsFlyer()->onConversionDataSuccess(R"({"af_status":"Organic"})");
    EXPECT_EQ(conversions, 1);
    EXPECT_TRUE(TWSDK::HasConversionData());

    // Only the framework restarts. The facade and its adapter live on and must follow the new
    // consent decision, which is now a refusal.
    Stop();
    Start();
    DecideAttribution(false);
    pump.Frames(3);
    EXPECT_EQ(Adapters(), 1u);
    EXPECT_EQ(starts, 1);
    const auto methods = Attribution().Bridge().Methods();
    // The record spans both framework runs, so a count of one shows that the restart repeated
    // neither call.
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "initSDK"), 1);
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "startSDK"), 1);
    EXPECT_EQ(methods.back(), "anonymizeUser") << "the withdrawal reached the adapter";
}

TEST_F(TWSDKStartTest, ConsentPromptFailuresAreLoggedNotThrown)
{
    StartWith(AttributionKeys);
    ::Testing::LogCapture log;
    // The failure is set after the start-up, so only the prompts below meet it.
    Device().Configure({.failure = "platform down"});
    TWSDK::ShowConsent();
    TWSDK::OpenConsentManagement();
    // The prompts fail asynchronously, so frames are run to let an escaping exception surface
    // here.
    pump.Frames(5);
    Stop();
    EXPECT_NO_THROW(TWSDK::ShowConsent());
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "TWSDK :: ShowConsent :: no consent service"));
}

} // namespace
