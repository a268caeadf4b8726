/*
 * Turns each typed crash-reporting request into text arguments and passes it through Call, which
 * records it on the bridge and then throws if failure is switched on. A failing request therefore
 * still shows up among the recorded calls. The failure flag is guarded by the mutex here, while
 * the bridge guards its own call list.
 */
#include "platform/vendors/crash_reporting_platform.h"

#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

CrashReportingPlatform::CrashReportingPlatform() : bridge(ClassName) {}

CrashReportingPlatform& CrashReportingPlatform::getInstance()
{
    static CrashReportingPlatform platform;
    return platform;
}

void CrashReportingPlatform::Call(std::string method, std::vector<std::string> arguments)
{
    bridge.Record(std::move(method), std::move(arguments));
    std::lock_guard lock(mutex);
    if (failing) throw BridgeCallFailed("the crash-reporting call failed on the Java side");
}

void CrashReportingPlatform::setCustomKey(const std::string& key, const std::string& value)
{
    Call("setCustomKey", {key, value, "String"});
}
void CrashReportingPlatform::setCustomKey(const std::string& key, std::int32_t value)
{
    Call("setCustomKey", {key, ArgumentText(value), "int"});
}
void CrashReportingPlatform::setCustomKey(const std::string& key, float value)
{
    Call("setCustomKey", {key, ArgumentText(value), "float"});
}
// A bare string literal as value lands here, because pointer to bool beats the conversion to
// std::string; pass text as std::string.
void CrashReportingPlatform::setCustomKey(const std::string& key, bool value)
{
    Call("setCustomKey", {key, value ? "true" : "false", "boolean"});
}
void CrashReportingPlatform::logMessage(const std::string& message) { Call("logMessage", {message}); }
void CrashReportingPlatform::setUserId(const std::string& identifier) { Call("setUserId", {identifier}); }
void CrashReportingPlatform::logException(const std::string& typeName, const std::string& message)
{
    Call("logException", {typeName, message});
}
void CrashReportingPlatform::setCrashlyticsCollectionEnabled(bool enabled)
{
    Call("setCrashlyticsCollectionEnabled", {enabled ? "true" : "false"});
}

void CrashReportingPlatform::SetFailing(bool value)
{
    std::lock_guard lock(mutex);
    failing = value;
}

void CrashReportingPlatform::Reset()
{
    // Flushing comes before the lock: a callback that calls back into this object needs the mutex,
    // and holding it here would deadlock.
    bridge.Flush();
    std::lock_guard lock(mutex);
    failing = false;
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
