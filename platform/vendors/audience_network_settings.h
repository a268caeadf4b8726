// AudienceNetworkSettings: the simulated Android-side class "com.facebook.ads.AdSettings" of the Facebook Audience
// Network SDK, reached through the Java bridge: its static data-processing options (a Java string array of options,
// a country and a state code).
//
//   Platform::Vendors::AudienceNetworkSettings::setDataProcessingOptions({}, 0, 0);
//   // recorded as setDataProcessingOptions(String[0], 0, 0): the empty option list
//
// The array is recorded as "String[n]" followed by its items ("String[1] LDU"). Every call is recorded on Bridge();
// SetFailing makes it throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

class AudienceNetworkSettings final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "com.facebook.ads.AdSettings";

    static AudienceNetworkSettings& Class();
    static void setDataProcessingOptions(const std::vector<std::string>& options, int country, int state);

private:
    AudienceNetworkSettings() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
