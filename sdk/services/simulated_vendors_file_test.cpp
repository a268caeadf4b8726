/*
 * Feeds vendor documents to the reader and checks what came out of it in two places: the returned
 * error list and the settings read back from the vendor singletons. One test applies a good
 * document that touches five vendors and compares their settings value by value. The other runs a
 * table of bad documents, where the error has to be returned and logged while the consent and
 * advertising settings stay at their defaults. Those singletons outlive a test, so the fixture
 * resets them around each one.
 */
#include "sdk/services/simulated_vendors_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/services/core_test_fixture.h"
#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/remote_config_platform.h"
#include "platform/vendors/simulated_vendors.h"

namespace Mirvalen::Simulation {
namespace {

class SimulatedVendorsFileTest : public Mirvalen::Testing::CoreTest {
protected:
    // Reset on the way in, so that the checks of default values hold whatever ran earlier in the
    // same process, and again on the way out, so that later tests don't meet these settings.
    SimulatedVendorsFileTest() { Platform::Vendors::ResetSimulatedVendors(); }
    ~SimulatedVendorsFileTest() override { Platform::Vendors::ResetSimulatedVendors(); }
};

TEST_F(SimulatedVendorsFileTest, EachSectionConfiguresItsVendor)
{
    // The document leaves gaps on purpose: "c" has no status, "B" has no value and the banner
    // isn't mentioned, so the defaults show. In the raw string a \" reaches the parser as a JSON
    // escape, so the first templateId is read as a"b.
    const auto errors = ApplySimulatedVendors(R"({
        "consentPlatform": {"decisions": [{"templateId": "a\"b", "status": true}, {"templateId": "c"}],
                            "delayMilliseconds": 400},
        "advertisingId": {"id": "device", "limitAdTracking": true},
        "remoteConfig": {"entries": [{"key": "CORE_CONFIG_DIFF", "value": "{\"a\":1}"}, {"key": "B"}],
                         "fetchDelayMilliseconds": 120},
        "attribution": {"conversionData": "{\"af_status\":\"Organic\"}", "conversionDelayMilliseconds": 30,
                        "billingLibraryPresent": false},
        "mediation": {"interstitialFill": false, "interstitialDelayMilliseconds": 800, "rewardedWatchedToEnd": false},
        "someLaterVendor": {"fill": true}})",
                                              "vendors.json");
    EXPECT_TRUE(errors.empty());
    const auto consent = Platform::Vendors::ConsentPlatform::getInstance().Settings();
    ASSERT_EQ(consent.decisions.size(), 2u);
    EXPECT_EQ(consent.decisions[0].templateId, "a\"b");
    EXPECT_TRUE(consent.decisions[0].status);
    EXPECT_FALSE(consent.decisions[1].status);
    EXPECT_EQ(consent.delayMilliseconds, 400);
    const auto identifier = Platform::Vendors::AdvertisingIdProvider::getInstance().Settings();
    EXPECT_EQ(identifier.id, "device");
    EXPECT_TRUE(identifier.limitAdTracking);
    const auto remote = Platform::Vendors::RemoteConfigPlatform::getInstance().Settings();
    // A value that is itself JSON stays text: one level of escapes is removed, giving {"a":1}, and
    // it isn't parsed further.
    EXPECT_EQ(remote.entries, (std::vector<Platform::Vendors::RemoteConfigEntry>{{"CORE_CONFIG_DIFF", R"({"a":1})"},
                                                                                  {"B", ""}}));
    EXPECT_EQ(remote.fetchDelayMilliseconds, 120);
    const auto attribution = Platform::Vendors::AttributionPlatform::getInstance().Settings();
    EXPECT_EQ(attribution.conversionData, std::optional<std::string>(R"({"af_status":"Organic"})"));
    EXPECT_EQ(attribution.conversionDelivery.delayMilliseconds, 30);
    EXPECT_FALSE(attribution.billingLibraryPresent);
    const auto mediation = Platform::Vendors::MediationPlatform::Agent().Settings();
    EXPECT_FALSE(mediation.interstitial.fill);
    EXPECT_EQ(mediation.interstitial.delayMilliseconds, 800);
    EXPECT_FALSE(mediation.rewarded.rewarded);
    EXPECT_TRUE(mediation.banner.fill) << "an absent key keeps its default";
    // The way back out: the quote inside a"b has to be escaped again, or the consent answer would
    // no longer be valid JSON.
    EXPECT_EQ(Platform::Vendors::ConsentPlatform::AnswerJson(consent.decisions, false),
              R"({"consents":[{"templateId":"a\"b","status":true},{"templateId":"c","status":false}],)"
              R"("shouldCollectConsent":false})");
}

TEST_F(SimulatedVendorsFileTest, ASectionWithAnErrorIsNotAppliedAndTheErrorNamesItsPath)
{
    struct Row {
        std::string document;
        std::string error;
    };
    // The first five rows parse but hold a value of the wrong kind or range, at different depths;
    // a list element appears in the path by its index from 0. The last two don't parse at all: one
    // isn't JSON, the other lacks its two closing braces, so there is no path to name.
    const std::vector<Row> rows = {
        {R"({"consentPlatform": {"decisions": [{"templateId": 7}]}})",
         "vendors.json: consentPlatform/decisions/0/templateId: expected a string"},
        {R"({"consentPlatform": {"decisions": {"templateId": "a"}}})",
         "vendors.json: consentPlatform/decisions: expected an array of objects"},
        {R"({"consentPlatform": {"delayMilliseconds": -5}})",
         "vendors.json: consentPlatform/delayMilliseconds: expected a whole number of milliseconds, 0 or more"},
        {R"({"advertisingId": {"limitAdTracking": "yes"}})",
         "vendors.json: advertisingId/limitAdTracking: expected true or false"},
        {R"({"advertisingId": 3})", "vendors.json: advertisingId: expected an object"},
        {"advertisingId: yes", "vendors.json: not a JSON document"},
        {R"({"advertisingId": {"id": "x")", "vendors.json: not a JSON document"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        const auto errors = ApplySimulatedVendors(row.document, "vendors.json");
        ASSERT_EQ(errors.size(), 1u);
        // Compared as a prefix, so a message may carry more detail after the expected text; substr
        // accepts a message shorter than that, and the comparison then fails normally.
        EXPECT_EQ(errors[0].substr(0, row.error.size()), row.error);
        EXPECT_TRUE(log.Contains(Platform::LogType::Error, row.error));
        // The rows run without a reset between them. As none may apply its section, the defaults
        // must still stand after each row, and decisions or a tracking limit that slipped through
        // would also fail the rows after it.
        EXPECT_TRUE(Platform::Vendors::ConsentPlatform::getInstance().Settings().decisions.empty());
        EXPECT_FALSE(Platform::Vendors::AdvertisingIdProvider::getInstance().Settings().limitAdTracking);
    }
    // Nothing here creates this file, so the loading route must answer with an empty list.
    EXPECT_TRUE(LoadSimulatedVendors(directory.Root() / "missing.json").empty());
}

} // namespace
} // namespace Mirvalen::Simulation
