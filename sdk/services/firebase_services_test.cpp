/*
 * Runs the remote config, analytics and crash-reporting services against simulated vendors and
 * checks both what they announce and what they tell the platform. The fixture sets the vendor
 * replies up first, then StartAll brings the services up and subscribes to the remote config
 * events. Each event becomes a short text in one shared list, which a test waits on by its total
 * length. Calls going the other way are read back from the vendor bridges as text. A test that
 * needs a second run calls StopAll before StartAll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/firebase_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "core/utility/thread_utility.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/crash_reporting_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/consent/consent_test_fixture.h"
#include "sdk/services/firebase_service.h"

namespace Mirvalen::Firebase {
namespace {

using Platform::Vendors::FetchOutcome;
using Platform::Vendors::RemoteConfigEntry;
using Strings = std::vector<std::string>;

class FirebaseServicesTest : public Consent::Testing::ConsentTest {
protected:
    FirebaseServicesTest()
    {
        // The two entries are why an unscripted fetch reports "succeeded:2". The delays keep the
        // replies from arriving during StartAll, so a test can still see the service not yet
        // initialized.
        Backend().Configure({.entries = {{"A", "1"}, {"B", "2"}}, .initializeDelayMilliseconds = 5,
                             .fetchDelayMilliseconds = 5});
        Configure(Consent::Testing::TwoViews);
    }
    // A failed ASSERT leaves only this function, not the calling test.
    void StartAll()
    {
        Start();
        remote = Core::GetService<IFirebaseRemoteConfigService>();
        analytics = Core::GetService<IFirebaseService>();
        crashes = Core::GetService<IFirebaseCrashlyticsService>();
        ASSERT_NE(remote, nullptr);
        ASSERT_NE(analytics, nullptr);
        ASSERT_NE(crashes, nullptr);
        subscriptions.emplace_back(remote->FirebaseRemoteConfigInitializedSuccessful(), [this] { Record("initialized"); });
        subscriptions.emplace_back(remote->RemoteConfigLoadingSucceeded(), [this](const RemoteConfigValues& values) {
            Record("succeeded:" + std::to_string(values.size()));
            // The address is compared, not the contents, and one mismatch keeps the flag false for
            // the rest of the test.
            sameDictionary = sameDictionary && &values == &remote->RemoteConfig();
        });
        subscriptions.emplace_back(remote->RemoteConfigLoadingFailed(), [this] { Record("failed"); });
    }
    // The subscriptions go first because the success handler dereferences `remote`, which is set
    // to null right after. The recorded outcomes are kept, so counts go on across a restart.
    void StopAll()
    {
        subscriptions.clear();
        remote = nullptr;
        analytics = nullptr;
        crashes = nullptr;
        Stop();
    }
    void Record(std::string event)
    {
        onMainThread = onMainThread && Utility::ThreadUtility::IsMainThread();
        outcomes.push_back(std::move(event));
    }
    // `count` is the total since the test began, not the number of new events. The result is false
    // when too few events arrive in time and also when more than `count` are there.
    bool Outcomes(std::size_t count)
    {
        return PumpUntil([&] { return outcomes.size() >= count; }) && outcomes.size() == count;
    }
    // The given calls of a vendor, each as "method(arg, arg)".
    static Strings CallsOf(Platform::Vendors::JavaBridge& bridge, const std::string& method)
    {
        Strings found;
        for (const auto& call : bridge.Calls()) {
            if (call.method != method) continue;
            std::string text = call.method + "(";
            // The separator is left out before the first argument, giving for example
            // "setCustomKey(ratio, 0.5, float)".
            for (std::size_t i = 0; i < call.arguments.size(); ++i) text += (i ? ", " : "") + call.arguments[i];
            found.push_back(text + ")");
        }
        return found;
    }
    // This changes only the device's side. The tests follow it with a consent request, through
    // which the services learn of the decision.
    void Decide(bool granted)
    {
        Device().Configure({.decisions = {{AnalyticsConsentFollower::UsercentricsID, granted}}});
    }
    static Platform::Vendors::RemoteConfigPlatform& Backend()
    {
        return Platform::Vendors::RemoteConfigPlatform::getInstance();
    }
    static Platform::Vendors::AnalyticsPlatform& Analytics() { return Platform::Vendors::AnalyticsPlatform::getInstance(); }
    static Platform::Vendors::CrashReportingPlatform& Crashes()
    {
        return Platform::Vendors::CrashReportingPlatform::getInstance();
    }

    std::shared_ptr<IFirebaseRemoteConfigService> remote;
    std::shared_ptr<IFirebaseService> analytics;
    std::shared_ptr<IFirebaseCrashlyticsService> crashes;
    // Declared after the service pointers and therefore destroyed before them, also in a test that
    // ends without StopAll.
    std::vector<Platform::ScopedSubscription> subscriptions;
    Strings outcomes;
    bool onMainThread = true;
    bool sameDictionary = true;
};

TEST_F(FirebaseServicesTest, StartingRaisesInitializedAndAFetchRefillsTheSameDictionary)
{
    StartAll();
    EXPECT_FALSE(remote->IsRemoteConfigInitialized());
    ASSERT_TRUE(Outcomes(1));
    EXPECT_EQ(outcomes, Strings{"initialized"});
    EXPECT_TRUE(remote->IsRemoteConfigInitialized());
    EXPECT_EQ(CallsOf(Backend().Bridge(), "initialize"), Strings{"initialize(3600)"});

    // Taken before the first fetch, so the later comparison covers every refill in between.
    const RemoteConfigValues* live = &remote->RemoteConfig();
    remote->FetchRemoteConfig();
    ASSERT_TRUE(Outcomes(2));
    EXPECT_EQ(outcomes.back(), "succeeded:2");
    EXPECT_TRUE(remote->IsRemoteConfigLoaded());
    std::string value;
    EXPECT_TRUE(remote->TryGetValue("B", value));
    EXPECT_EQ(value, "2");

    // A second fetch refills in place: one key gone, one new, a key listed twice keeps its last value.
    Backend().ScriptNextFetch({.replaceEntries = true, .entries = {{"C", "x"}, {"C", "3"}}});
    remote->FetchRemoteConfig();
    ASSERT_TRUE(Outcomes(3));
    EXPECT_EQ(&remote->RemoteConfig(), live);
    EXPECT_EQ(remote->RemoteConfig(), (RemoteConfigValues{{"C", "3"}}));

    // An empty list succeeds with an empty dictionary, which is not "loaded".
    Backend().ScriptNextFetch({.replaceEntries = true, .entries = {}});
    remote->FetchRemoteConfig();
    ASSERT_TRUE(Outcomes(4));
    // Success is announced even without values, so only IsRemoteConfigLoaded tells whether there
    // is something to read.
    EXPECT_EQ(outcomes.back(), "succeeded:0");
    EXPECT_FALSE(remote->IsRemoteConfigLoaded());
    EXPECT_TRUE(sameDictionary);
    EXPECT_TRUE(onMainThread);
}

TEST_F(FirebaseServicesTest, FailuresKeepTheValuesAndAReadErrorFailsUnlessAnotherFetchIsComing)
{
    StartAll();
    ASSERT_TRUE(Outcomes(1));
    // A good fetch comes first so that there are values for the failed one to keep.
    remote->FetchRemoteConfig();
    ASSERT_TRUE(Outcomes(2));

    Backend().ScriptNextFetch({.outcome = FetchOutcome::Failed});
    remote->FetchRemoteConfig();
    ASSERT_TRUE(Outcomes(3));
    EXPECT_EQ(outcomes.back(), "failed");
    EXPECT_EQ(remote->RemoteConfig(), (RemoteConfigValues{{"A", "1"}, {"B", "2"}}));

    // A read error on a later fetch is a failure, and the unreadable values are gone.
    Backend().ScriptNextFetch({.outcome = FetchOutcome::ReadError});
    remote->FetchRemoteConfig();
    // No other fetch is under way here, so the read error is announced as a failure. Unlike the
    // failed fetch above, it also empties the dictionary.
    ASSERT_TRUE(Outcomes(4));
    EXPECT_EQ(outcomes.back(), "failed");
    EXPECT_TRUE(remote->RemoteConfig().empty());
    EXPECT_TRUE(onMainThread);
}

TEST_F(FirebaseServicesTest, AReadErrorRightAfterAStartIsAnsweredByTheFetchStillComing)
{
    StartAll();
    ASSERT_TRUE(Outcomes(1));
    // The first fetch after the start cannot be read; a second one is already on its way and answers for both.
    Backend().ScriptNextFetch({.outcome = FetchOutcome::ReadError, .delivery = {.delayMilliseconds = 1}});
    Backend().ScriptNextFetch({.delivery = {.delayMilliseconds = 40}});
    remote->FetchRemoteConfig();
    remote->FetchRemoteConfig();
    // Outcome 1 is "initialized". Had the read error after 1 ms been announced, "failed" would
    // have become outcome 2; instead the next event is the success of the 40 ms fetch.
    ASSERT_TRUE(Outcomes(2));
    EXPECT_EQ(outcomes.back(), "succeeded:2");
}

TEST_F(FirebaseServicesTest, LogEventOnceSendsOneEventPerInstallationAcrossRestarts)
{
    StartAll();
    analytics->LogEventOnce("no_tablet");
    analytics->LogEventOnce("no_tablet");
    StopAll();
    StartAll();
    analytics->LogEventOnce("no_tablet");
    // Three requests in two runs leave one call. The stored marker is named after the event,
    // "event_" + name + "_tracked", and outlives the restart.
    EXPECT_EQ(CallsOf(Analytics().Bridge(), "logEvent"), Strings{"logEvent(no_tablet)"});
    EXPECT_EQ(Platform::StoredSettings::Current()->GetInt("event_no_tablet_tracked"), 1);
}

TEST_F(FirebaseServicesTest, ParametersReachTheBundleByTheirKindAndOtherKindsAreLeftOut)
{
    const AnalyticsParameters parameters = {
        {"int", std::int32_t{-3}},       {"long", std::int64_t{1} << 40}, {"float", 1.5f},
        {"double", 0.25},                {"text", std::string("a b")},    {"flag", true},
        {"none", std::monostate{}},      {"unsigned", std::uint32_t{7}},  {"byte", std::uint8_t{1}},
        {"short", std::int16_t{2}},      {"char", 'c'},                   {"wide", std::uint64_t{9}},
    };
    // The puts are expected in the order of the list. 1 << 40 does not fit 32 bits, so it shows
    // that the long is not narrowed, and the empty value becomes an empty string instead of being
    // dropped. The unsigned, 8-bit, 16-bit and char values leave no put at all.
    EXPECT_EQ(AndroidFirebase::ToBundle(parameters).Puts(),
              (Strings{"putInt int=-3", "putLong long=1099511627776", "putFloat float=1.5", "putDouble double=0.25",
                       "putString text=a b", "putBoolean flag=true", "putString none="}));

    StartAll();
    analytics->LogEvent("level_end", {{"level", std::int32_t{4}}, {"unsigned", std::uint32_t{1}}});
    // The session timeout is set through the concrete class, hence the cast.
    auto* service = dynamic_cast<FirebaseService*>(analytics.get());
    ASSERT_NE(service, nullptr);
    // Given in seconds and passed to the platform in milliseconds: 30 becomes 30000.
    service->SetSessionTimeoutDuration(30);
    EXPECT_EQ(CallsOf(Analytics().Bridge(), "logEvent"), Strings{"logEvent(level_end, putInt level=4)"});
    EXPECT_EQ(CallsOf(Analytics().Bridge(), "setSessionTimeoutDuration"), Strings{"setSessionTimeoutDuration(30000)"});
}

TEST_F(FirebaseServicesTest, CollectionFollowsEveryLegalConsentDecisionOfTheRun)
{
    struct Case {
        const char* name;
        std::optional<bool> atStart;  // unset: not decided when the services start
        bool later;
        Strings expected;             // what each platform is told, in order
    };
    const std::vector<Case> cases = {
        {"unknown, then denied", std::nullopt, false, {"false"}},
        {"unknown, then granted", std::nullopt, true, {"true"}},
        {"granted, then withdrawn", true, false, {"true", "false"}},
        {"denied, then granted", false, true, {"false", "true"}},
    };
    for (const Case& c : cases) {
        // Each case counts calls from zero, so those recorded for the previous case have to go
        // before the services start again.
        Platform::Vendors::ResetSimulatedVendors();
        if (c.atStart) Decide(*c.atStart);
        StartAll();
        // Skipped for an undecided start, so the first status those cases apply is the later one.
        if (c.atStart) Await(consent->AskForConsentAsync(Consent::ConsentType::Legal));
        // The analytics platform applies consent once the framework has started.
        Decide(c.later);
        Await(consent->OpenConsentManagementAsync());
        // Only the identifier consent changing is no legal change: nothing more is applied.
        Await(consent->AskForConsentAsync(Consent::ConsentType::AdvertisingIdentifier));

        Strings analyticsSwitch;
        // "setConsent(" has 11 characters and the closing bracket is one more, so
        // "setConsent(false)", 17 long, yields the 5 characters "false".
        for (const auto& call : CallsOf(Analytics().Bridge(), "setConsent")) analyticsSwitch.push_back(call.substr(11, call.size() - 12));
        Strings crashSwitch;
        for (const auto& call : CallsOf(Crashes().Bridge(), "setCrashlyticsCollectionEnabled")) {
            // The same cut with a prefix of 32 characters: "setCrashlyticsCollectionEnabled(true)"
            // is 37 long and yields "true".
            crashSwitch.push_back(call.substr(32, call.size() - 33));
        }
        // Whole lists are compared, so applying the same status twice would fail as well as
        // missing one.
        EXPECT_EQ(analyticsSwitch, c.expected) << c.name;
        EXPECT_EQ(crashSwitch, c.expected) << c.name;
        StopAll();
    }
}

TEST_F(FirebaseServicesTest, BridgeFailuresAreLoggedAndAbsorbed)
{
    StartAll();
    // Switched on only after the start, so that the failures hit the calls below and not the start
    // itself.
    Analytics().SetFailing(true);
    Crashes().SetFailing(true);
    EXPECT_NO_THROW(analytics->LogEvent("ad"));
    EXPECT_NO_THROW(crashes->SetCustomKey("modules", std::int32_t{3}));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "AndroidFirebase :: LogEvent failed"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "AndroidFirebaseCrashlyticsService :: SetCustomKey failed"));
    Crashes().SetFailing(false);
    // The explicit std::string matters: a bare literal would convert to bool more readily than to
    // std::string and pick the bool overload. The call also shows that the service keeps working
    // after an earlier failure.
    crashes->SetCustomKey("twsdk_version", std::string("3.1.0"));
    crashes->SetCustomKey("ratio", 0.5f);
    EXPECT_EQ(CallsOf(Crashes().Bridge(), "setCustomKey").back(), "setCustomKey(ratio, 0.5, float)");
}

} // namespace
} // namespace Mirvalen::Firebase
