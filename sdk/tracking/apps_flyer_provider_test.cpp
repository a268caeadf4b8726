/*
 * Tests the attribution adapter against the simulated vendor platforms. Each test starts the
 * facade with its local values through StartWith, puts an adapter of its own on a fresh object
 * through Make, and then drives it with remote values, conversion JSON or simulated vendor
 * callbacks. The results are read back from the calls recorded on the vendor bridges, the stored
 * settings and the captured log. The rows of a table test share those bridges and settings, so
 * each row clears what it is about to count.
 */
#include "sdk/tracking/apps_flyer_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/services/remote_config_service_interface.h"
#include "platform/settings/stored_settings.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/sdk_test_fixture.h"
#include "testing/log_capture.h"

namespace Quorvex::Tidewell {
namespace {

using Mirvalen::Consent::Testing::CallLog;
using Platform::Vendors::AttributionPlatform;
using Strings = std::vector<std::string>;

class AppsFlyerProviderTest : public Testing::SdkTest {
protected:
    // The configuration and the scripted fetch must be in place before Start and StartTWSDK,
    // because the facade reads its local values and may ask for remote ones while it starts. The
    // service can be looked up once the framework runs, so that comes last.
    void StartWith(const Testing::LocalValues& local)
    {
        WriteLocalConfiguration(local);
        Configure(Mirvalen::Consent::Testing::TwoViews);
        // The facade's own first fetch never answers: each test decides when remote values load.
        Remote().ScriptNextFetch({.delivery = {.count = 0}});
        Start();
        TWSDK::StartTWSDK();
        remote = Mirvalen::Core::GetService<Mirvalen::Firebase::IFirebaseRemoteConfigService>();
    }
    // Consent is set before Initialize, as the adapter requires. The reference belongs to the new
    // scene object and ends when a test destroys that object.
    AppsFlyerProvider& Make(bool consent)
    {
        auto& adapter = Platform::GameObject::Create(AppsFlyerProvider::ObjectName).AddComponent<AppsFlyerProvider>();
        adapter.SetConsent(consent);
        adapter.Initialize("com.rovanta.app", "dev-key");
        return adapter;
    }
    // One fetch that loads these remote values.
    void LoadRemote(std::vector<Platform::Vendors::RemoteConfigEntry> entries)
    {
        int loaded = 0;
        Platform::ScopedSubscription counting(remote->RemoteConfigLoadingSucceeded(),
                                              [&](const Mirvalen::Firebase::RemoteConfigValues&) { ++loaded; });
        // The entries replace those of the fetch before, so a key left out here is really absent
        // afterwards; the "absent from that fetch" rows depend on this.
        Remote().ScriptNextFetch({.replaceEntries = true, .entries = std::move(entries)});
        remote->FetchRemoteConfig();
        // A fatal assertion in a helper leaves the helper and not the test, so after a fetch that
        // does not load, the calling test still runs on to its own expectations.
        ASSERT_TRUE(PumpUntil([&] { return loaded == 1; }));
    }
    // Counts calls by bare method name, whatever their arguments, since the bridge was last
    // cleared.
    static std::size_t Count(const std::string& method)
    {
        const auto methods = Sdk().Bridge().Methods();
        return static_cast<std::size_t>(std::count(methods.begin(), methods.end(), method));
    }
    static AttributionPlatform& Sdk() { return AttributionPlatform::getInstance(); }
    static Platform::Vendors::RemoteConfigPlatform& Remote() { return Platform::Vendors::RemoteConfigPlatform::getInstance(); }
    // The property calls with their arguments, in the order they were made, so that a comparison
    // also checks that ad_network comes before campaign.
    static Strings UserProperties()
    {
        Strings found;
        for (const auto& call : CallLog(Platform::Vendors::AnalyticsPlatform::getInstance().Bridge())) {
            if (call.starts_with("setUserProperty")) found.push_back(call);
        }
        return found;
    }

    // Filled by StartWith; LoadRemote uses it unchecked, so StartWith has to come first.
    std::shared_ptr<Mirvalen::Firebase::IFirebaseRemoteConfigService> remote;
};

TEST_F(AppsFlyerProviderTest, TheSdkStartsOnceUnderConsentOrTheRemoteOptOut)
{
    struct Row {
        const char* name;
        bool consent;
        std::vector<std::optional<std::string>> optOutPerFetch;  // none: the key is absent from that fetch
        std::size_t starts;
    };
    // In the last row the fetches bring "true", no key and "true" again: the first starts the SDK,
    // and the other two must leave the count at 1.
    const std::vector<Row> rows = {
        {"consent", true, {}, 1},
        {"consent, fetches after", true, {"true", std::nullopt}, 1},
        {"no consent, no opt-out", false, {std::nullopt, "false"}, 0},
        {"no consent, opt-out in any case", false, {"TrUe"}, 1},
        {"opt-out remembered while absent, fetched again", false, {"true", std::nullopt, "true"}, 1},
    };
    StartWith(Testing::AttributionKeys);
    for (const Row& row : rows) {
        Sdk().Bridge().ClearCalls();
        auto& adapter = Make(row.consent);
        for (const auto& optOut : row.optOutPerFetch) {
            std::vector<Platform::Vendors::RemoteConfigEntry> entries{{"OTHER", "x"}};
            if (optOut) entries.push_back({"AF_TW_ONE_TIME_OPT_OUT", *optOut});
            LoadRemote(entries);
        }
        EXPECT_EQ(Count("startSDK"), row.starts) << row.name;
        EXPECT_EQ(Count("adRevenueStart"), row.starts) << row.name;
        EXPECT_EQ(adapter.SdkStarted(), row.starts == 1) << row.name;
        // Initialisation does not depend on consent: the row with 0 starts still expects one
        // initSDK.
        EXPECT_EQ(Count("initSDK"), 1u) << row.name;
        // The row's adapter has to be gone before the next fetch. If the one from the third row,
        // not yet started, were still listening, the "TrUe" of the fourth could start two adapters
        // and give 2 instead of 1.
        Platform::Destroy(adapter.GetGameObject());
        pump.Frame();
    }
}

// In this mode consent alone leaves the count at 0. The first id starts the SDK; the second is
// passed on as well, giving two setCustomerUserId calls but still one start.
TEST_F(AppsFlyerProviderTest, ACustomUserIdModeStartsOnlyWithAnIdAndMasksItInTheLog)
{
    StartWith({{"USE_CUSTOM_USER_ID", "true"}});
    ::Testing::LogCapture log;
    auto& adapter = Make(true);
    EXPECT_EQ(Count("startSDK"), 0u);
    adapter.SetCustomUserId("player-31337");
    adapter.SetCustomUserId("player-31338");
    EXPECT_EQ(Count("startSDK"), 1u);
    EXPECT_EQ(Count("setCustomerUserId"), 2u);
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "AppsFlyerProvider :: SetCustomUserId=>play"));
    for (const auto& message : log.Messages()) EXPECT_EQ(message.text.find("31337"), std::string::npos) << message.text;
}

TEST_F(AppsFlyerProviderTest, ConversionDataSetsTheAdSourceAsItsStatusSays)
{
    struct Row {
        const char* json;
        std::optional<std::string> stored;  // none: not written
        Strings properties;
    };
    // Only a status that is present and not null writes anything. A non-organic install without a
    // media source is stored as "organic", and in the organic row the source "x" is ignored.
    const std::vector<Row> rows = {
        {R"({"af_status":"Non-organic","media_source":"x","campaign":"spring"})", "x",
         {"setUserProperty(ad_network, x)", "setUserProperty(campaign, spring)"}},
        {R"({"af_status":"Organic","media_source":"x"})", "organic", {"setUserProperty(ad_network, organic)"}},
        {R"({"af_status":"Non-organic","media_source":null})", "organic", {"setUserProperty(ad_network, organic)"}},
        {R"({"af_status":null,"media_source":"x"})", std::nullopt, {}},
        {R"({"media_source":"x"})", std::nullopt, {}},
        {"not json", std::nullopt, {}},
    };
    StartWith(Testing::AttributionKeys);
    auto& adapter = Make(true);
    int received = 0;
    Platform::ScopedSubscription counting(adapter.ReceivedConversionData(), [&] { ++received; });
    const auto settings = Platform::StoredSettings::Current();
    for (const Row& row : rows) {
        // Without this, HasKey would still see the source stored by the row before.
        settings->DeleteKey(AppsFlyerProvider::AdSourceKey);
        Platform::Vendors::AnalyticsPlatform::getInstance().Bridge().ClearCalls();
        adapter.onConversionDataSuccess(row.json);
        EXPECT_EQ(settings->HasKey(AppsFlyerProvider::AdSourceKey), row.stored.has_value()) << row.json;
        EXPECT_EQ(settings->GetString(AppsFlyerProvider::AdSourceKey), row.stored.value_or("")) << row.json;
        EXPECT_EQ(UserProperties(), row.properties) << row.json;
    }
    // Each of the six calls raises the event, the unreadable text included, so a listener is not
    // left waiting by bad data.
    EXPECT_EQ(received, static_cast<int>(rows.size()));
    EXPECT_EQ(Count("anonymizeUser"), 0u) << "consent granted";
}

// The clock stops at 9.9 s, just short of the 10 s limit, and then at 10.1 s, just past it. The
// opt-out is needed because the adapter has no consent and would otherwise not start.
TEST_F(AppsFlyerProviderTest, WithoutAnAnswerTheTimeOutGivesUpAndLateDataCountsAgain)
{
    StartWith(Testing::AttributionKeys);
    auto& adapter = Make(false);
    LoadRemote({{"AF_TW_ONE_TIME_OPT_OUT", "true"}});
    ASSERT_TRUE(adapter.SdkStarted());
    int received = 0;
    Platform::ScopedSubscription counting(adapter.ReceivedConversionData(), [&] { ++received; });
    pump.AdvanceSeconds(9.9);
    EXPECT_FALSE(adapter.HasConversionData());
    pump.AdvanceSeconds(0.2);
    EXPECT_TRUE(adapter.HasConversionData());
    EXPECT_EQ(UserProperties(), Strings{"setUserProperty(ad_network, unknown)"});
    EXPECT_EQ(Count("anonymizeUser"), 1u) << "no attribution consent";
    // Data after the time-out raises the event a second time: one for giving up and one for the
    // answer make 2.
    adapter.onConversionDataSuccess(R"({"af_status":"Organic"})");
    EXPECT_EQ(received, 2);
}

TEST_F(AppsFlyerProviderTest, AnswersOnTheSdksThreadReachTheAdapterAndAWithdrawalAnonymises)
{
    // The answer is scripted before the adapter exists, since making the adapter is what starts
    // the SDK and brings the answer. It arrives on another thread, hence the pumping below.
    Sdk().Configure({.conversionData = std::string(R"({"af_status":"Non-organic","media_source":"net"})")});
    StartWith(Testing::AttributionKeys);
    ::Testing::LogCapture log;
    auto& adapter = Make(true);
    ASSERT_TRUE(PumpUntil([&] { return adapter.HasConversionData(); }));
    EXPECT_EQ(Platform::StoredSettings::Current()->GetString(AppsFlyerProvider::AdSourceKey), "net");

    Sdk().SimulatePurchaseValidation(R"({"purchaseToken":"SECRET-TOKEN"})");
    ASSERT_TRUE(PumpUntil([] { return Platform::StoredSettings::Current()->GetInt(AppsFlyerProvider::HavePurchaseKey) == 1; }));
    for (const auto& message : log.Messages()) EXPECT_EQ(message.text.find("SECRET"), std::string::npos) << message.text;

    EXPECT_EQ(Count("anonymizeUser"), 0u);
    adapter.ChangeConsent(false);
    EXPECT_EQ(CallLog(Sdk().Bridge()).back(), "anonymizeUser(true)");
}

TEST_F(AppsFlyerProviderTest, ThePurchaseConnectorNeedsTheBillingLibraryAndTheAdditionalDataDescribesTheBuild)
{
    Sdk().Configure({.billingLibraryPresent = false});
    StartWith(Testing::AttributionKeys);
    ::Testing::LogCapture log;
    Make(true);
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "BillingClientStateListener Not Exist"));
    EXPECT_EQ(Count("connectorInit"), 0u);
    EXPECT_EQ(Count("startSDK"), 1u) << "the rest works";
    EXPECT_EQ(CallLog(Sdk().Bridge()).back(),
              "setAdditionalData(twsdk=1.56 IS, iap=,,, cp=2.3.10.0,3.0.2.0, ads=0.1.6.0, med=7.7.0-r)");

    Sdk().Configure({});
    Sdk().Bridge().ClearCalls();
    Make(true);
    const Strings connector = {"connectorInit(Google)",
                               "setIsSandbox(false)",
                               "setAutoLogPurchaseRevenue(AutoRenewableSubscriptions, InAppPurchases)",
                               "setPurchaseRevenueValidationListeners(true)",
                               "build()",
                               "startObservingTransactions()"};
    const Strings calls = CallLog(Sdk().Bridge());
    // Looks for the six calls as one unbroken run, so both their order and the absence of other
    // calls between them are checked.
    EXPECT_TRUE(std::search(calls.begin(), calls.end(), connector.begin(), connector.end()) != calls.end());
}

} // namespace
} // namespace Quorvex::Tidewell
