/*
 * Records both Java steps before copying the metrics under the lock, so a failing call throws
 * before anything is read; Reset restores the 1080 by 2340 default.
 */
#include "platform/vendors/display_metrics.h"

namespace Platform::Vendors {

AndroidDisplay& AndroidDisplay::getInstance()
{
    static AndroidDisplay display;
    return display;
}

DisplayMetrics AndroidDisplay::getMetrics()
{
    Call("getDefaultDisplay");
    Call("getMetrics");
    std::lock_guard lock(mutex);
    return metrics;
}

void AndroidDisplay::Configure(DisplayMetrics value)
{
    std::lock_guard lock(mutex);
    metrics = value;
}

void AndroidDisplay::Reset()
{
    RecordingVendor::Reset();
    Configure({});
}

} // namespace Platform::Vendors
