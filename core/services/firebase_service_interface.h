// IFirebaseService and IFirebaseCrashlyticsService: the analytics and crash-reporting services of the platform
// (events with typed parameters, user id and properties, the collection switches, custom keys, non-fatal
// exceptions), found with Core::GetService; IFirebase is the analytics platform object behind the first (one per
// process, found by FirebaseWrapper among the registered implementations, shared with the remote-configuration
// handler, which starts it early when the start-up waits for remote values).
//
//   auto analytics = Core::GetService<Firebase::IFirebaseService>();
//   analytics->LogEvent("level_end", {{"level", std::int32_t{3}}, {"time", 41.5}});
//   analytics->LogEventOnce("no_tablet");   // once per installation
//
// Parameter values keep their exact type: the platform takes 32- and 64-bit integers, floats, doubles, texts, bools
// and no value (sent as a string with no text); any other kind in the dictionary is left out of the event. Platform
// failures are logged and absorbed. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/services/core_service.h"

namespace Mirvalen::Firebase {

// One event parameter. Only the first seven kinds reach the platform; the others are here so that a caller's value
// of such a kind is dropped, as the platform's bundle has no place for it.
using AnalyticsValue = std::variant<std::monostate, std::int32_t, std::int64_t, float, double, std::string, bool,
                                    std::uint32_t, std::uint64_t, std::int8_t, std::int16_t, std::uint8_t,
                                    std::uint16_t, char>;
// In the order the parameters are sent.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// What the service and the platform object share.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
    // Logs the event only if it was never logged this way on this installation: the stored setting
    // "event_<name>_tracked" keeps the mark across restarts.
    virtual void LogEventOnce(const std::string& eventName) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserPropertyString(const std::string& name, const std::string& propertyString) = 0;
    // The platform's app instance id; empty until the platform has told it.
    virtual std::string AppInstanceId() const = 0;
    virtual void SetAppInstanceId(std::string appInstanceId) = 0;
};

class IFirebaseService : public virtual ICoreService, public virtual IAnalytics {};

// The analytics platform object: the service's operations, the session time-out, and its own start and stop.
// Initialize opens the platform, asks it for the app instance id and applies the analytics consent (now when the
// framework has started, else when it has); a second Initialize does nothing.
class IFirebase : public virtual IAnalytics {
public:
    // Seconds; the platform takes milliseconds.
    virtual void SetSessionTimeoutDuration(std::int64_t seconds) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

// The process's one analytics platform object: on first use the first registered concrete class that implements
// IFirebase, created with no arguments (logged as "Created: <type>"). None registered: raises "No Firebase
// implementation found." through Exceptions::Throw and answers null. Main thread.
class FirebaseWrapper {
public:
    static std::shared_ptr<IFirebase> Firebase();
    // Forgets the kept object (Core::Reset calls it).
    static void Reset();
};

class IFirebaseCrashlyticsService : public virtual ICoreService {
public:
    virtual void SetCustomKey(const std::string& key, const std::string& value) = 0;
    virtual void SetCustomKey(const std::string& key, std::int32_t value) = 0;
    virtual void SetCustomKey(const std::string& key, float value) = 0;
    virtual void SetCustomKey(const std::string& key, bool value) = 0;
    virtual void LogMessage(const std::string& message) = 0;
    virtual void SetUserId(const std::string& identifier) = 0;
    // A non-fatal report: the exception's type and message.
    virtual void LogException(const std::exception& exception) = 0;
    virtual void SetCrashlyticsCollectionEnabled(bool enabled) = 0;
};

} // namespace Mirvalen::Firebase
