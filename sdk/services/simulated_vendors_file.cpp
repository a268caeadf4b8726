/*
 * Configures the simulated vendors from a JSON file with one object per vendor. The text is first
 * checked as a whole, then a table of sections is walked and each section found is read into fresh
 * settings. All readers add to one shared error list, and a section reaches its vendor only if the
 * list did not grow while it was read. A faulty section therefore leaves its own vendor alone
 * while the others are still configured. The errors are logged and also returned, so an empty
 * result means that nothing was wrong.
 */
#include "sdk/services/simulated_vendors_file.h"

#include <charconv>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/json/json.h"
#include "core/json/json_property.h"
#include "core/logging/log.h"
#include "platform/vendors/advertising_id_provider.h"
#include "platform/vendors/analytics_platform.h"
#include "platform/vendors/attribution_platform.h"
#include "platform/vendors/mediation_platform.h"
#include "platform/vendors/consent_platform.h"
#include "platform/vendors/device_information.h"
#include "platform/vendors/remote_config_platform.h"
#include "sdk/services/complete_json.h"

namespace Mirvalen::Simulation {

namespace {

using Serialization::Json::JsonObjectType;
using Serialization::Json::JsonProperty;

// Reads typed members of one object of the file, collecting an error per member of the wrong kind.
class SectionReader {
public:
    // The tree and the error list are held by reference, so both must outlive the reader.
    SectionReader(const PropertyTree& tree, std::string path, std::vector<std::string>& errors)
        : tree(tree), path(std::move(path)), errors(errors)
    {
    }

    // As with the other typed reads, a missing member is no error and leaves `value` at the
    // default the caller put there.
    void String(const std::string& key, std::string& value) { Leaf(key, JsonObjectType::String, "a string", value); }
    void Bool(const std::string& key, bool& value)
    {
        std::string text;
        if (Leaf(key, JsonObjectType::Boolean, "true or false", text)) value = text == "true";
    }
    // Only a plain whole number that fits an int is taken; otherwise `value` stays as it was.
    void Milliseconds(const std::string& key, int& value)
    {
        std::string text;
        if (!Leaf(key, JsonObjectType::Number, "a whole number of milliseconds", text)) return;
        int parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Parsing has to use up the whole text: "1.5" stops at the point and is refused. "-1"
        // parses but is below 0, and "3000000000" is out of range for a 32-bit int.
        if (error != std::errc() || end != text.data() + text.size() || parsed < 0) {
            Error(key, "a whole number of milliseconds, 0 or more");
            return;
        }
        value = parsed;
    }
    // Calls `read` with a reader for every object of the array at `key`.
    void Objects(const std::string& key, const std::function<void(SectionReader&)>& read)
    {
        // A plain value under the key is an error, while a missing key, checked next, just means
        // no elements.
        if (tree.ContainsPropertyKey(key)) {
            Error(key, "an array of objects");
            return;
        }
        if (!tree.ContainsPropertyTreeKey(key)) return;
        const auto list = tree.GetPropertyTree(key);
        // Plain values in the array are held as properties, so a single one among the objects
        // refuses the whole array before any element is read.
        if (!list->HasSequentialLayout() || list->Properties().begin() != list->Properties().end()) {
            Error(key, "an array of objects");
            return;
        }
        for (const auto& entry : list->PropertyTrees()) {
            // The element's reader writes to the same error list, so a mistake inside an element
            // also keeps the enclosing section from being applied. The longer path makes the
            // message name the element.
            SectionReader element(*entry.value, path + "/" + key + "/" + entry.key, errors);
            read(element);
        }
    }

private:
    // Returns true only when `value` was written. False covers both a missing member, which is
    // silent, and one of the wrong kind, which is reported; callers treat the two alike and keep
    // their default.
    bool Leaf(const std::string& key, JsonObjectType kind, const char* expected, std::string& value)
    {
        // Objects and arrays are stored apart from plain values, so they must be looked for
        // separately or they would pass as missing.
        if (tree.ContainsPropertyTreeKey(key)) {
            Error(key, expected);
            return false;
        }
        const auto* property = tree.Properties().Find(key);
        if (!property) return false;
        const auto* leaf = dynamic_cast<const JsonProperty*>(property->get());
        if (!leaf || leaf->ObjectType() != kind) {
            Error(key, expected);
            return false;
        }
        value = leaf->Value();
        return true;
    }
    // For a file "v.json" this gives, for instance, "v.json: analytics/delayMilliseconds: expected
    // a whole number of milliseconds".
    void Error(const std::string& key, const char* expected)
    {
        errors.push_back(path + "/" + key + ": expected " + expected);
    }

    const PropertyTree& tree;
    std::string path;
    std::vector<std::string>& errors;
};

// Each section reads its settings and hands them to its vendor only when the reading found no error.
struct Section {
    const char* key;
    // `clean` is a function rather than a flag because its answer is known only after the section
    // has been read, so it has to be called last.
    std::function<void(SectionReader&, const std::function<bool()>& clean)> apply;
};

void ConsentPlatformSection(SectionReader& reader, const std::function<bool()>& clean)
{
    // Starts from the type's defaults and not from what an earlier file set, so members left out
    // of this file go back to their defaults.
    Platform::Vendors::ConsentPlatformSettings settings;
    reader.Objects("decisions", [&](SectionReader& entry) {
        Platform::Vendors::ConsentTemplateDecision decision;
        entry.String("templateId", decision.templateId);
        entry.Bool("status", decision.status);
        // An entry with a wrong member is added too, but its error makes clean() false and the
        // whole list is then discarded.
        settings.decisions.push_back(decision);
    });
    reader.String("failure", settings.failure);
    reader.Milliseconds("delayMilliseconds", settings.delayMilliseconds);
    if (clean()) Platform::Vendors::ConsentPlatform::getInstance().Configure(std::move(settings));
}

void AdvertisingIdSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::AdvertisingIdSettings settings;
    reader.String("id", settings.id);
    reader.Bool("limitAdTracking", settings.limitAdTracking);
    reader.String("errorMessage", settings.errorMessage);
    reader.Milliseconds("delayMilliseconds", settings.delayMilliseconds);
    if (clean()) Platform::Vendors::AdvertisingIdProvider::getInstance().Configure(std::move(settings));
}

void RemoteConfigSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::RemoteConfigSettings settings;
    reader.Objects("entries", [&](SectionReader& entry) {
        Platform::Vendors::RemoteConfigEntry value;
        entry.String("key", value.key);
        entry.String("value", value.value);
        settings.entries.push_back(std::move(value));
    });
    reader.Bool("fetchFails", settings.fetchFails);
    reader.Milliseconds("initializeDelayMilliseconds", settings.initializeDelayMilliseconds);
    reader.Milliseconds("fetchDelayMilliseconds", settings.fetchDelayMilliseconds);
    if (clean()) Platform::Vendors::RemoteConfigPlatform::getInstance().Configure(std::move(settings));
}

void AnalyticsSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::AnalyticsSettings settings;
    reader.String("appInstanceId", settings.appInstanceId);
    reader.Milliseconds("delayMilliseconds", settings.delayMilliseconds);
    if (clean()) Platform::Vendors::AnalyticsPlatform::getInstance().Configure(std::move(settings));
}

void DeviceInformationSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::DeviceInformationSettings settings;
    reader.String("isoCountry", settings.isoCountry);
    if (clean()) Platform::Vendors::DeviceInformation::instance().Configure(std::move(settings));
}

void AttributionSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::AttributionSettings settings;
    std::string conversion;
    reader.String("conversionData", conversion);
    // An empty text in the file counts the same as leaving the member out: conversionData stays at
    // its default.
    if (!conversion.empty()) settings.conversionData = conversion;
    reader.String("conversionError", settings.conversionError);
    // The file keeps its names flat, while the delay sits in a nested delivery object.
    reader.Milliseconds("conversionDelayMilliseconds", settings.conversionDelivery.delayMilliseconds);
    reader.Bool("billingLibraryPresent", settings.billingLibraryPresent);
    if (clean()) Platform::Vendors::AttributionPlatform::getInstance().Configure(std::move(settings));
}

// Interstitial, banner and rewarded settings are separate objects in the vendor's settings but
// share one flat section in the file, told apart by the prefix of the name.
void MediationSection(SectionReader& reader, const std::function<bool()>& clean)
{
    Platform::Vendors::MediationSettings settings;
    reader.Milliseconds("initializeDelayMilliseconds", settings.initializeDelayMilliseconds);
    reader.Bool("interstitialFill", settings.interstitial.fill);
    reader.Milliseconds("interstitialDelayMilliseconds", settings.interstitial.delayMilliseconds);
    reader.Bool("bannerFill", settings.banner.fill);
    reader.Milliseconds("bannerDelayMilliseconds", settings.banner.delayMilliseconds);
    reader.Bool("rewardedAvailable", settings.rewardedAvailable);
    reader.Bool("rewardedWatchedToEnd", settings.rewarded.rewarded);
    reader.Milliseconds("showMilliseconds", settings.showMilliseconds);
    if (clean()) Platform::Vendors::MediationPlatform::Agent().Configure(std::move(settings));
}

// The keys are the member names at the top of the file, and the vendors are configured in this
// order. A new vendor needs a function and a row here; a top-level name without a row is ignored
// without an error.
const Section Sections[] = {
    {"consentPlatform", ConsentPlatformSection},
    {"advertisingId", AdvertisingIdSection},
    {"remoteConfig", RemoteConfigSection},
    {"analytics", AnalyticsSection},
    {"deviceInformation", DeviceInformationSection},
    {"attribution", AttributionSection},
    {"mediation", MediationSection},
};

// Hands the list back unchanged, so callers can log and return in one step. An empty list logs
// nothing.
std::vector<std::string> Report(std::vector<std::string> errors)
{
    for (const std::string& error : errors) Log::Error(error);
    return errors;
}

} // namespace

std::vector<std::string> ApplySimulatedVendors(std::string_view json, const std::string& fileName)
{
    // Text that breaks off is refused before parsing, with a message of its own. This check and
    // the two below return before any vendor is touched.
    if (!IsCompleteJsonDocument(json)) return Report({fileName + ": not a JSON document: it ends before it closes"});
    std::shared_ptr<PropertyTree> root;
    try {
        root = Serialization::Json::GetPropertyTreeFromJson(json);
    } catch (const std::exception& error) {
        return Report({fileName + ": not a JSON document: " + error.what()});
    }
    // An array at the top parses well but has no named sections, so it is refused too.
    if (!root || root->HasSequentialLayout()) return Report({fileName + ": expected a JSON object"});
    std::vector<std::string> errors;
    for (const Section& section : Sections) {
        if (root->ContainsPropertyKey(section.key)) {
            errors.push_back(fileName + ": " + section.key + ": expected an object");
            // One misplaced section does not stop the ones after it.
            continue;
        }
        if (!root->ContainsPropertyTreeKey(section.key)) continue;
        // The list may already hold errors of earlier sections. With 2 entries before this one,
        // the section is clean as long as there are still 2 after reading.
        const std::size_t before = errors.size();
        SectionReader reader(*root->GetPropertyTree(section.key), fileName + ": " + section.key, errors);
        section.apply(reader, [&] { return errors.size() == before; });
    }
    return Report(std::move(errors));
}

// A file that cannot be opened is a normal case: it is logged as information and returns an empty
// list, just like a file applied without errors.
std::vector<std::string> LoadSimulatedVendors(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        Log::Info("No simulated vendors file at '" + file.string() + "': the simulated vendors keep their defaults.");
        return {};
    }
    std::stringstream text;
    text << stream.rdbuf();
    // Only the last part of the path is passed on, so the messages name the file without its
    // folder.
    return ApplySimulatedVendors(text.str(), file.filename().string());
}

} // namespace Mirvalen::Simulation
