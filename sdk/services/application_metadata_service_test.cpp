/*
 * Checks how the device's locale turns into the SDK's culture and region, and how the policy
 * addresses then follow that language. Both tests work through SystemLocaleProvider, whose state
 * is shared by the whole process, so a case first resets it, then describes the device, then calls
 * Initialize. The address test starts the service once and asks it again after each locale change,
 * so its expectations hold only if the language is read at the time of the call.
 */
#include "sdk/services/application_metadata_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unicode/locid.h>

#include "platform/vendors/device_information.h"
#include "sdk/consent/consent_test_fixture.h"

namespace Mirvalen::Application {
namespace {

class ApplicationMetadataTest : public Consent::Testing::ConsentTest {
protected:
    // Resetting on both sides keeps a locale left by an earlier test out of this one, and this
    // one's out of the next.
    ApplicationMetadataTest() { SystemLocaleProvider::Reset(); }
    ~ApplicationMetadataTest() override { SystemLocaleProvider::Reset(); }

    // Only describes the device; the provider takes the locale over when Initialize is called
    // afterwards.
    static void Device(std::optional<Platform::Vendors::JavaLocale> locale)
    {
        Platform::Vendors::DeviceInformation::instance().Configure({.locale = std::move(locale)});
    }
};

TEST_F(ApplicationMetadataTest, TheDeviceLocaleFallsBackToTheLanguageAndTheProcessRegion)
{
    struct Case {
        std::optional<Platform::Vendors::JavaLocale> device;
        const char* culture;
        std::string region;
    };
    // The fallback region depends on the machine that runs the test, so it is read from ICU
    // instead of being written into the table.
    const std::string process = icu::Locale::getDefault().getCountry();
    // Culture and region are expected to fall back separately: "de" with "JP" loses the region
    // from the culture name but keeps JP as region, while "qq" with "DE" has no culture and still
    // gives DE. The second row swaps the letter case of both parts and must still give de-DE.
    const std::vector<Case> cases = {
        {Platform::Vendors::JavaLocale{"de", "DE"}, "de-DE", "DE"},
        {Platform::Vendors::JavaLocale{"DE", "de"}, "de-DE", "DE"},
        {Platform::Vendors::JavaLocale{"de", "JP"}, "de", "JP"},   // no German culture of Japan
        {Platform::Vendors::JavaLocale{"fr", "QQ"}, "fr", process},  // no region QQ
        {Platform::Vendors::JavaLocale{"qq", "DE"}, "", "DE"},       // no culture at all: stays invariant
    };
    for (const Case& c : cases) {
        SystemLocaleProvider::Reset();
        Device(c.device);
        SystemLocaleProvider::Initialize();
        EXPECT_EQ(SystemLocaleProvider::CultureInfo().name, c.culture) << c.culture;
        EXPECT_EQ(SystemLocaleProvider::RegionInfo().name, c.region) << c.culture;
    }
}

TEST_F(ApplicationMetadataTest, PolicyUrlsFollowTheDeviceLanguageAndAskForTheMobileLayout)
{
    // The entry's code "DE" has to match the device language "de" in spite of its case. An entry
    // that is found wins as a whole: its empty or absent address is expected back as empty, not
    // replaced by the general one.
    Configure(Consent::Testing::TwoViews + R"(,"core_applicationMetadata":{
        "privacyPolicyUrl":"https://example.org/privacy","termsOfServiceUrl":"https://example.org/terms?v=2",
        "localizedUrls":[{"isoLanguageCode":"DE","privacyPolicyUrl":"","termsOfServiceUrl":"https://example.org/de/agb"},
                         {"isoLanguageCode":"fr","privacyPolicyUrl":"https://example.org/fr/vie-privee"}]})");
    Start();
    auto metadata = Core::GetService<IApplicationMetadataService>();
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->StoreApplicationIdentifier(), "com.quorvex.rovanta");
    struct Case {
        const char* language;  // null: the locale was never read (invariant culture)
        const char* privacy;
        const char* terms;
        const char* mobileTerms;
    };
    const std::vector<Case> cases = {
        {nullptr, "https://example.org/privacy", "https://example.org/terms?v=2",
         "https://example.org/terms?v=2&layout=mobile"},
        {"de", "", "https://example.org/de/agb", "https://example.org/de/agb?layout=mobile"},
        {"fr", "https://example.org/fr/vie-privee", "", "?layout=mobile"},
        {"it", "https://example.org/privacy", "https://example.org/terms?v=2",
         "https://example.org/terms?v=2&layout=mobile"},
    };
    for (const Case& c : cases) {
        SystemLocaleProvider::Reset();
        // Without a language the provider stays as Reset left it, which is the invariant case.
        if (c.language) {
            Device(Platform::Vendors::JavaLocale{c.language, ""});
            SystemLocaleProvider::Initialize();
        }
        const char* name = c.language ? c.language : "invariant";
        EXPECT_EQ(metadata->GetPrivacyPolicyUrl(), c.privacy) << name;
        EXPECT_EQ(metadata->GetTermsOfServiceUrl(), c.terms) << name;
        EXPECT_EQ(metadata->GetTermsOfServiceUrl(true), c.mobileTerms) << name;
    }
    // The loop ends with "it", which has no entry of its own, so the general address is expected
    // here, with "?" because it has no query yet.
    EXPECT_EQ(metadata->GetPrivacyPolicyUrl(true), "https://example.org/privacy?layout=mobile");

    ApplicationMetadataConfigNode node;
    node.advertisingAttributionReportEndpoint = ApplicationMetadataConfigNode::OldAttributionReportEndpoint;
    // The first call replaces the old endpoint and reports a change; the second finds nothing left
    // to replace and must report none.
    EXPECT_TRUE(node.UpgradeVersion());
    EXPECT_EQ(node.advertisingAttributionReportEndpoint, ApplicationMetadataConfigNode::AttributionReportEndpoint);
    EXPECT_FALSE(node.UpgradeVersion());
}

} // namespace
} // namespace Mirvalen::Application
