/*
 * Each call is logged on the bridge before the failure switch is read.
 */
#include "platform/vendors/recording_vendor.h"

#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

void RecordingVendor::Call(std::string method, std::vector<std::string> arguments)
{
    // Copied first because the move below gives the string away and the exception text still needs
    // the name.
    const std::string name = method;
    bridge.Record(std::move(method), std::move(arguments));
    if (Failing()) throw BridgeCallFailed(name + " failed on the vendor's side");
}

void RecordingVendor::SetFailing(bool value)
{
    std::lock_guard lock(mutex);
    failing = value;
}

bool RecordingVendor::Failing() const
{
    std::lock_guard lock(mutex);
    return failing;
}

void RecordingVendor::Reset()
{
    // Flushed before the log is cleared, so calls recorded by late callbacks go too.
    bridge.Flush();
    SetFailing(false);
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
