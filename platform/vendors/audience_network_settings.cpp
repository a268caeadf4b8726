/*
 * Flattens the option list into one text argument that leads with the item count, so {"A", "B"} is
 * recorded as "String[2] A B"; the static entry point records through the one instance Class()
 * holds.
 */
#include "platform/vendors/audience_network_settings.h"

namespace Platform::Vendors {

AudienceNetworkSettings& AudienceNetworkSettings::Class()
{
    static AudienceNetworkSettings settings;
    return settings;
}

void AudienceNetworkSettings::setDataProcessingOptions(const std::vector<std::string>& options, int country, int state)
{
    std::string array = "String[" + ArgumentText(options.size()) + "]";
    for (const std::string& option : options) {
        array += ' ';
        array += option;
    }
    Class().Call("setDataProcessingOptions", {array, ArgumentText(country), ArgumentText(state)});
}

} // namespace Platform::Vendors
