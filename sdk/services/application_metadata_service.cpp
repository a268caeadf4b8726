/*
 * Works out the device's culture and region, and picks the privacy and terms URLs that fit the
 * device language. SystemLocaleProvider keeps the culture and region in static state; each URL
 * request reads the language from there and searches the configured entries, so a changed culture
 * takes effect on the next call. The service reads its configuration node at initialisation, and
 * until then the URL getters return empty text.
 */
#include "sdk/services/application_metadata_service.h"

#include <exception>
#include <unicode/locid.h>

#include "core/logging/log.h"
#include "core/services/core.h"
#include "platform/vendors/device_information.h"

namespace Mirvalen::Application {

namespace {

// Changes ASCII letters only and ignores the process locale, so codes compare the same on every
// device; other bytes pass through.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Whether the culture data knows a locale of this language (and country, when given). ICU accepts any tag, so
// "can be made" means: one of its available locales has exactly these parts.
bool KnownLocale(const std::string& language, const std::string& country)
{
    // With both parts empty neither filter below would apply and the first available locale would
    // match.
    if (language.empty() && country.empty()) return false;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        // An empty part is not compared, so "de" with no country matches any German locale. ICU
        // gives languages in lower case and countries in upper case, hence the conversion: "DE"
        // and "at" match de_AT.
        if (!language.empty() && Lower(language) != locales[i].getLanguage()) continue;
        if (!country.empty() && Upper(country) != locales[i].getCountry()) continue;
        return true;
    }
    return false;
}

std::string WithMobileView(std::string url)
{
    // A URL that already holds a query takes the layout as one more parameter.
    if (url.find('?') != std::string::npos) {
        url += "&layout=mobile";
    } else {
        url += ApplicationMetadataService::MobileViewUrlSuffix;
    }
    return url;
}

} // namespace

bool ApplicationMetadataConfigNode::UpgradeVersion()
{
    // Only the exact old default is moved; an endpoint set by hand stays. A second call returns
    // false, since the value no longer matches.
    if (advertisingAttributionReportEndpoint != OldAttributionReportEndpoint) return false;
    advertisingAttributionReportEndpoint = AttributionReportEndpoint;
    return true;
}

std::string Culture::TwoLetterISOLanguageName() const
{
    if (name.empty()) return "iv";
    // Without a hyphen find gives npos and the whole name is taken: "de-AT" and "de" both give
    // "de". A three-letter language keeps its three letters.
    return Lower(name.substr(0, name.find('-')));
}

Region SystemLocaleProvider::ProcessRegion() { return Region{icu::Locale::getDefault().getCountry()}; }

void SystemLocaleProvider::Initialize()
{
    std::optional<Platform::Vendors::JavaLocale> locale;
    try {
        locale = Platform::Vendors::DeviceInformation::instance().getDefaultLocale();
    } catch (const std::exception& error) {
        Log::Error(std::string("SystemLocaleProvider :: Initialize failed: ") + error.what());
        // Culture and region both keep their earlier values when the device query throws.
        return;
    }
    // No device locale, but no error either: both values come from ICU's process default instead.
    if (!locale) {
        const icu::Locale& current = icu::Locale::getDefault();
        culture = Culture{std::string(current.getLanguage()) + "-" + current.getCountry()};
        region = ProcessRegion();
        return;
    }
    // The region depends on the country alone and is set before the culture is tried. For "de"
    // with a country no locale has, the region is the process's and the culture falls through to
    // plain "de".
    region = KnownLocale({}, locale->country) ? Region{Upper(locale->country)} : ProcessRegion();
    if (KnownLocale(locale->language, locale->country)) {
        culture = Culture{Lower(locale->language) + "-" + Upper(locale->country)};
    } else if (KnownLocale(locale->language, {})) {
        culture = Culture{Lower(locale->language)};
    } else {
        // As a culture that cannot be made ends the set-up: the culture stays, the region is already set.
        Log::Error("SystemLocaleProvider :: Initialize: no culture for the language '" + locale->language + "'.");
    }
}

void SystemLocaleProvider::Reset()
{
    culture = {};
    region = ProcessRegion();
}

void ApplicationMetadataService::OnInitialize()
{
    applicationIdentifier = Platform::Vendors::DeviceInformation::instance().ApplicationIdentifier();
    const auto config = Core::Config();
    // Without a configuration a default node is used, so the getters then work with that node's
    // initial values.
    configNode = config ? config->GetConfigNode<ApplicationMetadataConfigNode>(ApplicationMetadataConfigNode::ConfigKey)
                        : std::make_shared<ApplicationMetadataConfigNode>();
}

namespace {

// The member pointers let both getters share one search: nodeUrl names the default field in the
// node, entryUrl the matching field in a localized entry.
std::string LocalizedUrl(const std::shared_ptr<ApplicationMetadataConfigNode>& node,
                         std::string ApplicationMetadataConfigNode::*nodeUrl,
                         std::string LocalizedPrivacyPolicyUrls::*entryUrl, bool mobile)
{
    // The node is null before initialisation; empty text is returned, without the mobile suffix.
    if (!node) return {};
    std::string url = (*node).*nodeUrl;
    if (!node->localizedUrls.empty()) {
        const std::string language = SystemLocaleProvider::CultureInfo().TwoLetterISOLanguageName();
        for (const auto& entry : node->localizedUrls) {
            // Only the entry is lowered, as the language is lower case already: "DE" matches "de",
            // while an entry written "de-AT" does not. The first match wins, so later duplicates
            // have no effect.
            if (Lower(entry.isoLanguageCode) != language) continue;
            url = entry.*entryUrl;
            break;
        }
    }
    return mobile ? WithMobileView(std::move(url)) : url;
}

} // namespace

std::string ApplicationMetadataService::GetPrivacyPolicyUrl(bool shouldGetMobileView) const
{
    return LocalizedUrl(configNode, &ApplicationMetadataConfigNode::privacyPolicyUrl,
                        &LocalizedPrivacyPolicyUrls::privacyPolicyUrl, shouldGetMobileView);
}

std::string ApplicationMetadataService::GetTermsOfServiceUrl(bool shouldGetMobileView) const
{
    return LocalizedUrl(configNode, &ApplicationMetadataConfigNode::termsOfServiceUrl,
                        &LocalizedPrivacyPolicyUrls::termsOfServiceUrl, shouldGetMobileView);
}

} // namespace Mirvalen::Application
