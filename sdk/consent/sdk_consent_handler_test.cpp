/*
 * Checks which vendor calls follow from which consent decisions, by comparing the simulated
 * vendors' call logs with exact strings. A typical test starts the framework, takes decisions
 * through the simulated settings screen with Decide, runs SetConsent and reads the logs. Decide
 * needs Start first, because it uses the fixture's consent service pointer. The last two tests
 * look at the ad quality wrapper and at the module table, and need no consent decision.
 */
#include "sdk/consent/sdk_consent_handler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/vendors/ad_quality_platform.h"
#include "platform/vendors/audience_network_settings.h"
#include "platform/vendors/moloco_privacy.h"
#include "platform/vendors/package_manager.h"
#include "sdk/ads/iron_source_ad_quality.h"
#include "sdk/consent/consent_test_fixture.h"
#include "sdk/tw_core_modules.h"

namespace Quorvex::Tidewell {
namespace {

using Platform::Vendors::ConsentTemplateDecision;
using Strings = std::vector<std::string>;

using Mirvalen::Consent::Testing::CallLog;

class SdkConsentHandlerTest : public Mirvalen::Consent::Testing::ConsentTest {
protected:
    // The configuration is written before any test calls Start, so the framework comes up with
    // both views known and neither asked automatically.
    SdkConsentHandlerTest() { Configure(Mirvalen::Consent::Testing::TwoViews); }

    // The user's legal decisions for the two templates (unset: not decided), taken on the consent platform's
    // settings screen. The service keeps a decision once made, so a template never goes back to undecided.
    void Decide(std::optional<bool> moloco, std::optional<bool> audienceNetwork)
    {
        std::vector<ConsentTemplateDecision> decisions;
        // An unset optional adds no entry at all, which is different from an entry holding false:
        // Decide(nullopt, true) hands the device one decision, for the Audience Network.
        if (moloco) decisions.push_back({SdkConsentHandler::molocoTemplateId, *moloco});
        if (audienceNetwork) decisions.push_back({SdkConsentHandler::facebookAudienceNetworkTemplateId, *audienceNetwork});
        Device().Configure({.decisions = decisions});
        // Waits until the service has the answer; otherwise SetConsent could still read the
        // previous decisions.
        Await(consent->OpenConsentManagementAsync());
        // Empties both logs last, so that what a test reads afterwards comes only from its own
        // SetConsent call and not from an earlier round.
        Moloco().Bridge().ClearCalls();
        AudienceNetwork().Bridge().ClearCalls();
    }
    static Platform::Vendors::MolocoPrivacy& Moloco() { return Platform::Vendors::MolocoPrivacy::getInstance(); }
    static Platform::Vendors::AudienceNetworkSettings& AudienceNetwork()
    {
        return Platform::Vendors::AudienceNetworkSettings::Class();
    }
};

// The age field reads "unset" in both strings because the handler never fills it in.
const std::string Granted = "setPrivacy(isUserConsent=true, isDoNotSell=false, isAgeRestrictedUser=unset)";
const std::string NotGranted = "setPrivacy(isUserConsent=false, isDoNotSell=true, isAgeRestrictedUser=unset)";
const std::string EmptyOptions = "setDataProcessingOptions(String[0], 0, 0)";

TEST_F(SdkConsentHandlerTest, EachNetworkReceivesTheDecisionOfItsTemplate)
{
    struct Row {
        const char* name;
        std::optional<bool> moloco;
        std::optional<bool> audienceNetwork;
        Strings molocoCalls;
        Strings audienceNetworkCalls;
    };
    // The order of rows matters, since all of them run against one started service that keeps
    // decisions. Rows with an undecided template must come before the rows that decide it: Moloco
    // stays undecided for two rows, the Audience Network for one. The third row also turns the
    // Audience Network from granted to denied, and so expects an empty log.
    const std::vector<Row> rows = {
        {"nothing decided", std::nullopt, std::nullopt, {NotGranted}, {}},
        {"audience network only", std::nullopt, true, {NotGranted}, {EmptyOptions}},
        {"mediation only", true, false, {Granted}, {}},
        {"both granted", true, true, {Granted}, {EmptyOptions}},
        {"both denied", false, false, {NotGranted}, {}},
    };
    Start();
    for (const Row& row : rows) {
        Decide(row.moloco, row.audienceNetwork);
        SdkConsentHandler::SetConsent();
        EXPECT_EQ(CallLog(Moloco().Bridge()), row.molocoCalls) << row.name;
        EXPECT_EQ(CallLog(AudienceNetwork().Bridge()), row.audienceNetworkCalls) << row.name;
    }
}

TEST_F(SdkConsentHandlerTest, AWithdrawalReachesMolocoAndLeavesTheAudienceNetworkUntold)
{
    Start();
    Decide(true, true);
    SdkConsentHandler::SetConsent();
    EXPECT_EQ(CallLog(AudienceNetwork().Bridge()), Strings{EmptyOptions});

    Decide(false, false);
    SdkConsentHandler::SetConsent();
    EXPECT_EQ(CallLog(Moloco().Bridge()), Strings{NotGranted});
    // Empty because Decide cleared the call logged for the earlier grant and a denial makes no new
    // one.
    EXPECT_TRUE(AudienceNetwork().Bridge().Calls().empty());
}

TEST_F(SdkConsentHandlerTest, BridgeFailuresAndAMissingConsentServiceAreAbsorbed)
{
    // Start has not run yet, so the first half covers a missing service and a failing vendor
    // together.
    Moloco().SetFailing(true);
    AudienceNetwork().SetFailing(true);
    EXPECT_NO_THROW(SdkConsentHandler::SetConsent()) << "no consent service: nothing is granted";
    // The simulated vendor logs a call even when it fails, so the entry proves that the call was
    // attempted and its exception swallowed.
    EXPECT_EQ(CallLog(Moloco().Bridge()), Strings{NotGranted});
    EXPECT_FALSE(SdkConsentHandler::HasConsent(SdkConsentTemplates::Attribution));

    Start();
    Decide(true, true);
    EXPECT_NO_THROW(SdkConsentHandler::SetConsent());
    // Moloco is called first, so this entry also shows that the second network is still reached.
    EXPECT_EQ(CallLog(AudienceNetwork().Bridge()), Strings{EmptyOptions});
}

TEST_F(SdkConsentHandlerTest, AdQualityStartsWithTheKeyAndPassesFailuresOn)
{
    auto& quality = Platform::Vendors::AdQualityPlatform::Simulated();
    IronSourceAdQuality::Start("key-1");
    IronSourceAdQuality::SetUserConsent(false);
    // The instance is fetched anew for each of the two operations, hence getInstance() twice.
    EXPECT_EQ(CallLog(quality.Bridge()), (Strings{"getInstance()", "initialize(currentActivity, key-1)", "getInstance()",
                                              "setUserConsent(false)"}));
    quality.SetFailing(true);
    // Unlike the consent handler, this wrapper lets the bridge exception through to its caller.
    EXPECT_THROW(IronSourceAdQuality::SetUserConsent(true), Platform::Vendors::BridgeCallFailed);
}

TEST(TWCoreModulesTest, TheTableDescribesTheBuildInOrder)
{
    const auto& modules = TWCoreModules::Modules();
    // 47 module rows, at indexes 0 to 46, followed by three rows describing the application.
    // Adding or removing a module shifts the fixed indexes below and the bound of the loop.
    ASSERT_EQ(modules.size(), 50u);
    EXPECT_EQ(modules.front().first, "core_json_serializer");
    EXPECT_EQ(modules[46].first, "quorvex_ids_importer");
    EXPECT_EQ(modules[47], (TWCoreModules::Row{"Bundle Version", "0.2.53"}));
    EXPECT_EQ(modules[48], (TWCoreModules::Row{"Product Name", "Rovanta"}));
    EXPECT_EQ(modules[49], (TWCoreModules::Row{"Application Identifier", "com.rovanta.app"}));
    for (std::size_t i = 0; i < 47; ++i) {
        const std::string& version = modules[i].second;
        int dots = 0;
        for (char c : version.substr(0, version.size() - 5)) dots += c == '.';
        EXPECT_TRUE(version.ends_with("/beta") && dots == 3) << modules[i].first << " " << version;
    }
    EXPECT_EQ(TWCoreModules::Version("brimvale_cross_promotion"), "2.3.10.0/beta");
    EXPECT_EQ(TWCoreModules::Version("cross_promo_qarn"), "3.0.2.0/beta");
    EXPECT_EQ(TWCoreModules::Version("advertisements"), "0.1.6.0/beta");
    EXPECT_EQ(TWCoreModules::Version("inapp_purchases"), "");
    EXPECT_EQ(TWCoreModules::Version("inapp_purchases_android_gp"), "");
}

} // namespace
} // namespace Quorvex::Tidewell
