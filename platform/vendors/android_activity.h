// AndroidActivity: the simulated device's current activity, as the engine's Android player class hands it out, for
// the few system screens the SDK opens: an "android.content.Intent" with an action, started with startActivity.
//
//   Platform::Vendors::AndroidActivity::currentActivity().startActivity("android.settings.WIFI_SETTINGS");
//   // recorded as Intent(android.settings.WIFI_SETTINGS), startActivity(intent)
//
// Every call is recorded on Bridge(); SetFailing makes it throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <string>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

class AndroidActivity final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "android.app.Activity";

    static AndroidActivity& currentActivity();
    // Makes the intent for `action` and starts it.
    void startActivity(const std::string& action);

private:
    AndroidActivity() : RecordingVendor(ClassName) {}
};

} // namespace Platform::Vendors
