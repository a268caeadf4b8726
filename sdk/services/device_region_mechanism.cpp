/*
 * Answers which country the device belongs to and whether one of a fixed list of apps can be
 * launched on it. The country code goes from the device library through upper-casing to a search
 * of the table, with one fallback for whatever does not match. The app question starts in a static
 * method, which needs the instance stored by Initialize and asks it about one package after
 * another. Standard exceptions from the vendor libraries end here as ordinary answers, so callers
 * need no handling of their own.
 */
#include "sdk/services/device_region_mechanism.h"

#include <array>
#include <exception>
#include <utility>

#include "core/logging/log.h"
#include "platform/vendors/device_information.h"
#include "platform/vendors/package_manager.h"

namespace Quorvex::Tidewell {

namespace {

// In the order of testing; first match wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 125> Countries{{
    {"AFG", "AF"}, {"ALB", "AL"}, {"ARE", "AE"}, {"ARG", "AR"}, {"ARM", "AM"}, {"AUS", "AU"}, {"AUT", "AT"},
    {"AZE", "AZ"}, {"BEL", "BE"}, {"BGD", "BD"}, {"BGR", "BG"}, {"BHR", "BH"}, {"BIH", "BA"}, {"BLR", "BY"},
    {"BLZ", "BZ"}, {"BOL", "BO"}, {"BRA", "BR"}, {"BRN", "BN"}, {"CAN", "CA"}, {"CHE", "CH"}, {"CHL", "CL"},
    {"CHN", "CN"}, {"COL", "CO"}, {"CRI", "CR"}, {"CZE", "CZ"}, {"DEU", "DE"}, {"DNK", "DK"}, {"DOM", "DO"},
    {"DZA", "DZ"}, {"ECU", "EC"}, {"EGY", "EG"}, {"ESP", "ES"}, {"EST", "EE"}, {"ETH", "ET"}, {"FIN", "FI"},
    {"FRA", "FR"}, {"FRO", "FO"}, {"GBR", "GB"}, {"GEO", "GE"}, {"GRC", "GR"}, {"GRL", "GL"}, {"GTM", "GT"},
    {"HKG", "HK"}, {"HND", "HN"}, {"HRV", "HR"}, {"HUN", "HU"}, {"IDN", "ID"}, {"IND", "IN"}, {"IRL", "IE"},
    {"IRN", "IR"}, {"IRQ", "IQ"}, {"ISL", "IS"}, {"ISR", "IL"}, {"ITA", "IT"}, {"JAM", "JM"}, {"JOR", "JO"},
    {"JPN", "JP"}, {"KAZ", "KZ"}, {"KEN", "KE"}, {"KGZ", "KG"}, {"KHM", "KH"}, {"KOR", "KR"}, {"KWT", "KW"},
    {"LAO", "LA"}, {"LBN", "LB"}, {"LBY", "LY"}, {"LIE", "LI"}, {"LKA", "LK"}, {"LTU", "LT"}, {"LUX", "LU"},
    {"LVA", "LV"}, {"MAC", "MO"}, {"MAR", "MA"}, {"MCO", "MC"}, {"MDV", "MV"}, {"MEX", "MX"}, {"MKD", "MK"},
    {"MLT", "MT"}, {"MNE", "ME"}, {"MNG", "MN"}, {"MYS", "MY"}, {"NGA", "NG"}, {"NIC", "NI"}, {"NLD", "NL"},
    {"NOR", "NO"}, {"NPL", "NP"}, {"NZL", "NZ"}, {"OMN", "OM"}, {"PAK", "PK"}, {"PAN", "PA"}, {"PER", "PE"},
    {"PHL", "PH"}, {"POL", "PL"}, {"PRI", "PR"}, {"PRT", "PT"}, {"PRY", "PY"}, {"QAT", "QA"}, {"ROU", "RO"},
    {"RUS", "RU"}, {"RWA", "RW"}, {"SAU", "SA"}, {"SCG", "CS"}, {"SEN", "SN"}, {"SGP", "SG"}, {"SLV", "SV"},
    {"SVK", "SK"}, {"SVN", "SI"}, {"SWE", "SE"}, {"SYR", "SY"}, {"TAJ", "TJ"}, {"THA", "TH"}, {"TKM", "TM"},
    {"TTO", "TT"}, {"TUN", "TN"}, {"TUR", "TR"}, {"TWN", "TW"}, {"UKR", "UA"}, {"URY", "UY"}, {"USA", "US"},
    {"UZB", "UZ"}, {"VEN", "VE"}, {"VNM", "VN"}, {"YEM", "YE"}, {"ZAF", "ZA"}, {"ZWE", "ZW"},
}};

// Used both for an unmatched code and for a failed query, so a caller cannot tell either from a
// device that really is in the United States.
constexpr std::string_view Fallback = "US";

} // namespace

// Compares the upper-cased code with the keys one by one: "deu" becomes "DEU" and gives "DE",
// while an empty code matches no key and gives the fallback.
std::string DeviceRegionMechanism::ConvertISO3ToISO2(std::string_view iso3)
{
    std::string upper(iso3);
    for (char& c : upper) {
        // Plain ASCII arithmetic, independent of the process locale: 'd' is 100, and 100 - 97 + 65
        // = 68 is 'D'. Other bytes stay as they are.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const auto& [key, code] : Countries) {
        if (key == upper) return std::string(code);
    }
    return std::string(Fallback);
}

std::string DeviceRegionMechanism::GetDeviceLocalization() const
{
    try {
        return ConvertISO3ToISO2(Platform::Vendors::DeviceInformation::instance().getISOCountry());
    } catch (const std::exception& error) {
        // Only a thrown failure is logged; a code that is not in the table falls back silently.
        Mirvalen::Log::Error(std::string("DeviceRegionMechanism :: GetDeviceLocalization failed: ") + error.what());
        return std::string(Fallback);
    }
}

bool WhitelistMechanism::IsFbInstalled()
{
    auto* mechanism = instance.Get();
    if (!mechanism) {
        // The log entry is what sets this false apart from the one that means no app was found.
        Mirvalen::Log::Error("WhitelistMechanism :: IsFbInstalled called before the mechanism exists.");
        return false;
    }
    for (const char* package : FacebookPackages) {
        // Stops at the first hit, so later packages are not queried.
        if (mechanism->HasApp(package)) return true;
    }
    return false;
}

// The test is the launch intent, so a package that offers none counts as absent even if it is
// installed.
bool WhitelistMechanism::HasApp(const std::string& productName) const
{
    try {
        return Platform::Vendors::PackageManager::Current().GetLaunchIntentForPackage(productName).has_value();
    } catch (const std::exception&) {
        // Because the failure ends here, IsFbInstalled goes on to its next package.
        return false;
    }
}

} // namespace Quorvex::Tidewell
