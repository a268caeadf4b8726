// AnalyticsPlatform: the simulated analytics SDK of the device, as the maker's Android-side class
// "com.quorvex.sdk.firebase.core.Analytics" offers it: events (plain or with an "android.os.Bundle" of typed
// values), user id and properties, the consent flag, the session time-out, and the app instance id, which it answers
// through the listener on its own thread.
//
//   // given: std::shared_ptr<Platform::Vendors::IAnalyticsListener> listener;
//   auto& analytics = Platform::Vendors::AnalyticsPlatform::getInstance();
//   analytics.setVantleProxyListener(listener);
//   analytics.getAppInstanceId();                  // later: listener->AppInstanceIdReceived(id)
//   Platform::Vendors::AndroidBundle bundle;
//   bundle.putInt("level", 3);
//   analytics.logEvent("level_end", bundle);       // recorded as logEvent(level_end, putInt level=3)
//
// Every call is recorded on Bridge() under its Java method name, the bundle's puts as further arguments
// ("putInt level=3"). SetFailing makes every call throw BridgeCallFailed, as a broken bridge does. Safe from any
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.quorvex.sdk.firebase.core.VantleProxyListener"; called on the platform's thread.
class IAnalyticsListener {
public:
    virtual ~IAnalyticsListener() = default;
    virtual void AppInstanceIdReceived(std::string appInstanceId) = 0;
};

// The Java "android.os.Bundle": typed puts, kept in order as "<put method> <key>=<value>".
class AndroidBundle {
public:
    void putInt(const std::string& key, std::int32_t value);
    void putLong(const std::string& key, std::int64_t value);
    void putFloat(const std::string& key, float value);
    void putDouble(const std::string& key, double value);
    void putString(const std::string& key, const std::string& value);
    void putBoolean(const std::string& key, bool value);
    const std::vector<std::string>& Puts() const { return puts; }

private:
    std::vector<std::string> puts;
};

struct AnalyticsSettings {
    std::string appInstanceId{};
    int delayMilliseconds = 0;
};

class AnalyticsPlatform {
public:
    static constexpr const char* ClassName = "com.quorvex.sdk.firebase.core.Analytics";
    static constexpr const char* ListenerInterfaceName = "com.quorvex.sdk.firebase.core.VantleProxyListener";

    static AnalyticsPlatform& getInstance();

    void setVantleProxyListener(std::shared_ptr<IAnalyticsListener> listener);
    void getAppInstanceId();
    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const AndroidBundle& parameters);
    void setConsent(bool hasConsent);
    void setUserId(const std::string& userId);
    void setUserProperty(const std::string& name, const std::string& value);
    void setSessionTimeoutDuration(std::int64_t milliseconds);

    void Configure(AnalyticsSettings settings);
    void SetFailing(bool failing);
    JavaBridge& Bridge() { return bridge; }
    void Reset();

private:
    AnalyticsPlatform();
    void Call(std::string method, std::vector<std::string> arguments = {});

    mutable std::mutex mutex;
    AnalyticsSettings settings;
    std::shared_ptr<IAnalyticsListener> listener;
    bool failing = false;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
