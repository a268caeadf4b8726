/*
 * Builds the start-up settings by laying the values found in the configuration node over the
 * defaults of the struct, so a missing or partial node still gives a complete result.
 */
#include "core/services/services_facade_settings.h"

#include <algorithm>
#include <cctype>

namespace Mirvalen {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters from `b` as `a` has.
    // The cast is needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Text other than the two words leaves `value` as it was: "TRUE" sets true, while "yes" keeps the
// default.
void ReadBool(const PropertyTree& node, std::string_view key, bool& value)
{
    if (!node.ContainsPropertyKey(key)) return;
    const std::string& text = node.GetProperty(key)->Value();
    if (EqualsIgnoringCase(text, "true")) value = true;
    if (EqualsIgnoringCase(text, "false")) value = false;
}

} // namespace

bool ServicesFacadeSettings::IsFailureIgnored(std::string_view implementationFullName) const
{
    // The full name must match exactly, including letter case.
    return std::find(ignoredInitializationFailureTypes.begin(), ignoredInitializationFailureTypes.end(),
                     implementationFullName) != ignoredInitializationFailureTypes.end();
}

ServicesFacadeSettings ServicesFacadeSettings::Read(const PropertyTree& config)
{
    ServicesFacadeSettings settings;
    if (!config.ContainsPropertyTreeKey(ConfigKey)) return settings;
    const auto node = config.GetPropertyTree(ConfigKey);
    ReadBool(*node, "initializeCoreAutomatically", settings.initializeCoreAutomatically);
    ReadBool(*node, "waitForRemoteConfig", settings.waitForRemoteConfig);
    if (node->ContainsPropertyKey("remoteConfigHandlerTypeName")) {
        settings.remoteConfigHandlerTypeName = node->GetProperty("remoteConfigHandlerTypeName")->Value();
    }
    if (node->ContainsPropertyTreeKey("ignoredInitializationFailureTypes")) {
        // Only the values count as type names; the keys of the entries are ignored.
        for (const auto& entry : node->GetPropertyTree("ignoredInitializationFailureTypes")->Properties()) {
            settings.ignoredInitializationFailureTypes.push_back(entry.value->Value());
        }
    }
    return settings;
}

} // namespace Mirvalen
