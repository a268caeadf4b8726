// RecordingVendor: the common part of a simulated vendor SDK that only records the calls it gets — its Java bridge
// (the call log under the vendor's class name) and the switch that makes every call fail as a broken bridge does.
//
//   class VendorPrivacy : public Platform::Vendors::RecordingVendor {
//   public:
//       VendorPrivacy() : RecordingVendor("com.example.Privacy") {}
//       void setConsent(bool consent) { Call("setConsent", {consent ? "true" : "false"}); }
//   };
//
// Call records first and then throws BridgeCallFailed while failing, so a failed call is still in the log. Safe from
// any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

class RecordingVendor {
public:
    explicit RecordingVendor(std::string className) : bridge(std::move(className)) {}
    RecordingVendor(const RecordingVendor&) = delete;
    RecordingVendor& operator=(const RecordingVendor&) = delete;

    void SetFailing(bool value);
    bool Failing() const;
    JavaBridge& Bridge() { return bridge; }
    // Back to a working bridge with no calls recorded.
    void Reset();

protected:
    ~RecordingVendor() = default;
    void Call(std::string method, std::vector<std::string> arguments = {});
    static const char* Text(bool value) { return value ? "true" : "false"; }

    mutable std::mutex mutex;

private:
    bool failing = false;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
