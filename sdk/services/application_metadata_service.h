// ApplicationMetadataService: the application-metadata service behind IApplicationMetadataService, over the node
// "core_applicationMetadata"; and SystemLocaleProvider, the device's culture and region, set once after the
// application's code has loaded (the launch calls Initialize before the first scene).
//
//   Mirvalen::Application::SystemLocaleProvider::Initialize();               // the launch, once
//   auto metadata = Core::GetService<Application::IApplicationMetadataService>();
//   std::string url = metadata->GetPrivacyPolicyUrl(true);  // the device language's page, mobile layout
//
// {"core_applicationMetadata": {"privacyPolicyUrl": "https://example.org/privacy", "termsOfServiceUrl": "...",
//   "localizedUrls": [{"isoLanguageCode": "de", "privacyPolicyUrl": "https://example.org/de/privacy"}]}}
//
// The URL of the device language's entry is used even when empty; without an entry the node's default. The mobile
// layout is asked for with "?layout=mobile", or "&layout=mobile" on a URL that already holds a query. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/config/config_node.h"
#include "core/services/core_service.h"
#include "core/services/platform_service_interfaces.h"

namespace Mirvalen::Application {

struct LocalizedPrivacyPolicyUrls {
    std::string isoLanguageCode{};
    std::string privacyPolicyUrl{};
    std::string termsOfServiceUrl{};
    friend bool operator==(const LocalizedPrivacyPolicyUrls&, const LocalizedPrivacyPolicyUrls&) = default;
};

struct ApplicationMetadataConfigNode : ConfigNode, IVersionedConfigNode {
    static constexpr const char* ConfigKey = "core_applicationMetadata";
    std::string Key() const override { return ConfigKey; }
    static constexpr const char* OldAttributionReportEndpoint = "https://attribution.quorvex.net/report";
    static constexpr const char* AttributionReportEndpoint = "https://reports.quorvex.net/attribution";

    // Moves a stored old default endpoint to the current one.
    bool UpgradeVersion() override;

    std::int32_t companyIndex = 0;
    std::string termsOfServiceUrl{};
    std::string privacyPolicyUrl{};
    std::vector<LocalizedPrivacyPolicyUrls> localizedUrls{};
    std::string advertisingAttributionReportEndpoint{AttributionReportEndpoint};
    std::string appStoreId{};
};

// A culture or region by name; an empty culture name is the invariant culture.
struct Culture {
    std::string name{};
    // The two-letter language, lower case; "iv" for the invariant culture.
    std::string TwoLetterISOLanguageName() const;
};
struct Region {
    std::string name{};
};

class SystemLocaleProvider {
public:
    static const Culture& CultureInfo() { return culture; }
    static const Region& RegionInfo() { return region; }
    // Reads the device's default locale: the culture of language-country, else of the language alone; the region of
    // the country, else the process's. A language that names no culture leaves the culture as it was (logged).
    static void Initialize();
    // Tests: back to the invariant culture and the process's region.
    static void Reset();

private:
    static Region ProcessRegion();
    static inline Culture culture{};
    static inline Region region{ProcessRegion()};
};

class ApplicationMetadataService final : public CoreService, public virtual IApplicationMetadataService {
public:
    static constexpr const char* MobileViewUrlSuffix = "?layout=mobile";

    std::string StoreApplicationIdentifier() const override { return applicationIdentifier; }
    using IApplicationMetadataService::GetPrivacyPolicyUrl;
    using IApplicationMetadataService::GetTermsOfServiceUrl;
    std::string GetPrivacyPolicyUrl(bool shouldGetMobileView) const override;
    std::string GetTermsOfServiceUrl(bool shouldGetMobileView) const override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override {}

private:
    std::string applicationIdentifier;
    std::shared_ptr<ApplicationMetadataConfigNode> configNode;
};

} // namespace Mirvalen::Application
