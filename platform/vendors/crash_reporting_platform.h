// CrashReportingPlatform: the simulated crash-reporting SDK of the device, as the maker's Android-side class
// "com.quorvex.sdk.firebase.FCrashlytics" offers it: custom keys of four kinds, log lines, the user id, non-fatal
// exceptions and the collection switch.
//
//   auto& crashes = Platform::Vendors::CrashReportingPlatform::getInstance();
//   crashes.setCustomKey("version", std::string("1.2.0"));      // recorded as setCustomKey(version, 1.2.0)
//   crashes.setCrashlyticsCollectionEnabled(false);
//
// Every call is recorded on Bridge() under its Java method name; a custom key's value is recorded with its Java kind
// ("String", "int", "float", "boolean") as the last argument. SetFailing makes every call throw BridgeCallFailed.
// Safe from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

class CrashReportingPlatform {
public:
    static constexpr const char* ClassName = "com.quorvex.sdk.firebase.FCrashlytics";

    static CrashReportingPlatform& getInstance();

    void setCustomKey(const std::string& key, const std::string& value);
    void setCustomKey(const std::string& key, std::int32_t value);
    void setCustomKey(const std::string& key, float value);
    void setCustomKey(const std::string& key, bool value);
    void logMessage(const std::string& message);
    void setUserId(const std::string& identifier);
    // The exception as the bridge converts it: its type name and message.
    void logException(const std::string& typeName, const std::string& message);
    void setCrashlyticsCollectionEnabled(bool enabled);

    void SetFailing(bool failing);
    JavaBridge& Bridge() { return bridge; }
    void Reset();

private:
    CrashReportingPlatform();
    void Call(std::string method, std::vector<std::string> arguments);

    mutable std::mutex mutex;
    bool failing = false;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
