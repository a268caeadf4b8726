// AndroidDisplay: the simulated device's screen as the Android side measures it — the current activity's window
// manager gives the default display, which fills an "android.util.DisplayMetrics" with the dots per inch along each
// axis and the size in pixels.
//
//   auto& display = Platform::Vendors::AndroidDisplay::getInstance();
//   display.Configure({.xdpi = 160.0f, .ydpi = 160.0f, .widthPixels = 800, .heightPixels = 1280});   // a tablet
//   Platform::Vendors::DisplayMetrics metrics = display.getMetrics();
//
// The default is a phone. Every call is recorded on Bridge() ("getDefaultDisplay", "getMetrics"); SetFailing makes it
// throw BridgeCallFailed. Safe from any thread.
#pragma once

#include <cstdint>

#include "platform/vendors/recording_vendor.h"

namespace Platform::Vendors {

struct DisplayMetrics {
    float xdpi = 420.0f;
    float ydpi = 420.0f;
    std::int32_t widthPixels = 1080;
    std::int32_t heightPixels = 2340;
};

class AndroidDisplay final : public RecordingVendor {
public:
    static constexpr const char* ClassName = "android.util.DisplayMetrics";

    static AndroidDisplay& getInstance();
    // The default display's metrics, as getMetrics fills them.
    DisplayMetrics getMetrics();

    void Configure(DisplayMetrics metrics);
    void Reset();

private:
    AndroidDisplay() : RecordingVendor(ClassName) {}

    DisplayMetrics metrics;
};

} // namespace Platform::Vendors
