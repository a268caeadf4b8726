/*
 * Records analytics calls on the bridge and makes them fail on request. The Java-named methods of
 * the platform go through Call, which notes the method and arguments before it looks at the
 * failing flag, so a failed call still appears in the record. A bundle is just a list of texts
 * that logEvent appends after the event name. Only getAppInstanceId sends something back, through
 * the listener set earlier.
 */
#include "platform/vendors/analytics_platform.h"

#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

namespace {

std::string Put(const char* method, const std::string& key, const std::string& value)
{
    std::string put = method;
    put += ' ';
    put += key;
    put += '=';
    put += value;
    return put;
}

} // namespace

// A repeated key adds another entry instead of replacing the first, so the record shows both puts
// in order.
void AndroidBundle::putInt(const std::string& key, std::int32_t value) { puts.push_back(Put("putInt", key, ArgumentText(value))); }
void AndroidBundle::putLong(const std::string& key, std::int64_t value) { puts.push_back(Put("putLong", key, ArgumentText(value))); }
void AndroidBundle::putFloat(const std::string& key, float value) { puts.push_back(Put("putFloat", key, ArgumentText(value))); }
void AndroidBundle::putDouble(const std::string& key, double value) { puts.push_back(Put("putDouble", key, ArgumentText(value))); }
void AndroidBundle::putString(const std::string& key, const std::string& value) { puts.push_back(Put("putString", key, value)); }
void AndroidBundle::putBoolean(const std::string& key, bool value)
{
    puts.push_back(Put("putBoolean", key, value ? "true" : "false"));
}

AnalyticsPlatform::AnalyticsPlatform() : bridge(ClassName) {}

AnalyticsPlatform& AnalyticsPlatform::getInstance()
{
    static AnalyticsPlatform platform;
    return platform;
}

void AnalyticsPlatform::Call(std::string method, std::vector<std::string> arguments)
{
    bridge.Record(std::move(method), std::move(arguments));
    // Held only until Call returns; the callers that lock the same non-recursive mutex do so
    // afterwards.
    std::lock_guard lock(mutex);
    if (failing) throw BridgeCallFailed("the analytics call failed on the Java side");
}

void AnalyticsPlatform::setVantleProxyListener(std::shared_ptr<IAnalyticsListener> value)
{
    // Throws before the assignment when failing, so the former listener stays. Null is accepted
    // and removes the listener.
    Call("setVantleProxyListener", {value ? "listener" : "null"});
    std::lock_guard lock(mutex);
    listener = std::move(value);
}

void AnalyticsPlatform::getAppInstanceId()
{
    Call("getAppInstanceId");
    std::lock_guard lock(mutex);
    // The request is already recorded by now; without a listener or an id it simply gets no
    // answer.
    if (!listener || settings.appInstanceId.empty()) return;
    // The captured shared_ptr keeps the listener alive until the delivery is done with, and
    // replacing the listener or the settings meanwhile doesn't affect this answer.
    bridge.Deliver({.delayMilliseconds = settings.delayMilliseconds},
                   [target = listener, id = settings.appInstanceId] { target->AppInstanceIdReceived(id); });
}

void AnalyticsPlatform::logEvent(const std::string& name) { Call("logEvent", {name}); }

void AnalyticsPlatform::logEvent(const std::string& name, const AndroidBundle& parameters)
{
    std::vector<std::string> arguments{name};
    arguments.insert(arguments.end(), parameters.Puts().begin(), parameters.Puts().end());
    Call("logEvent", std::move(arguments));
}

void AnalyticsPlatform::setConsent(bool hasConsent) { Call("setConsent", {hasConsent ? "true" : "false"}); }
void AnalyticsPlatform::setUserId(const std::string& userId) { Call("setUserId", {userId}); }
void AnalyticsPlatform::setUserProperty(const std::string& name, const std::string& value)
{
    Call("setUserProperty", {name, value});
}
void AnalyticsPlatform::setSessionTimeoutDuration(std::int64_t milliseconds)
{
    Call("setSessionTimeoutDuration", {ArgumentText(milliseconds)});
}

void AnalyticsPlatform::Configure(AnalyticsSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

void AnalyticsPlatform::SetFailing(bool value)
{
    std::lock_guard lock(mutex);
    failing = value;
}

void AnalyticsPlatform::Reset()
{
    // Flushed before the lock is taken, so a listener that calls back into the platform meanwhile
    // doesn't block on the mutex.
    bridge.Flush();
    std::lock_guard lock(mutex);
    settings = {};
    listener.reset();
    failing = false;
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
