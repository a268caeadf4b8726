// AdvertisingIdProvider: the simulated advertising-identifier service of the device, as the framework's Android-side
// class "com.mirvalen.gaid.GoogleAdvertisingId" offers it: each fetch answers the listener once, on the provider's
// own thread, with the limit-ad-tracking flag, the identifier and an error message (empty when none).
//
//   // given: std::shared_ptr<Platform::Vendors::IAdvertisingIdListener> listener;
//   auto& provider = Platform::Vendors::AdvertisingIdProvider::getInstance();
//   provider.Configure({.id = "38400000-8cf0-11bd-b23e-10b96e40000d", .limitAdTracking = false});
//   Platform::Vendors::AdvertisingIdProvider::fetchAdvertisingIdInfo(listener);
//
// Tests script the next answers (ScriptNext): other values, a delay, a double answer or none. Every fetch is recorded
// on Bridge(). Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.mirvalen.gaid.vantleproxy.VantleProxyListener"; called on the provider's thread.
class IAdvertisingIdListener {
public:
    virtual ~IAdvertisingIdListener() = default;
    virtual void AdvertisingIdInfoReceived(bool isLimitAdTrackingEnabled, std::string id, std::string errorMessage) = 0;
};

// The device's advertising identifier and the user's choice about it.
struct AdvertisingIdSettings {
    std::string id{};
    bool limitAdTracking = false;
    // Non-empty: answers carry this error and no identifier.
    std::string errorMessage{};
    int delayMilliseconds = 0;
};

struct AdvertisingIdAnswer {
    // Unset: the configured values.
    std::optional<AdvertisingIdSettings> values{};
    Delivery delivery{};
};

class AdvertisingIdProvider {
public:
    static constexpr const char* ClassName = "com.mirvalen.gaid.GoogleAdvertisingId";
    static constexpr const char* ListenerInterfaceName = "com.mirvalen.gaid.vantleproxy.VantleProxyListener";

    static AdvertisingIdProvider& getInstance();
    static void fetchAdvertisingIdInfo(std::shared_ptr<IAdvertisingIdListener> listener);

    void Configure(AdvertisingIdSettings settings);
    AdvertisingIdSettings Settings() const;
    void ScriptNext(AdvertisingIdAnswer answer);
    JavaBridge& Bridge() { return bridge; }
    void Reset();

private:
    AdvertisingIdProvider();

    mutable std::mutex mutex;
    AdvertisingIdSettings settings;
    ScriptedAnswers<AdvertisingIdAnswer> script;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
