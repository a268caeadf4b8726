// NativeAdvertisements: the device's older advertising-identifier query, as the framework's Android-side class
// "com.mirvalen.advertisements.NativeAdvertisements" offers it: a singleton that takes a listener and, on
// determineAdvertisingInfo, answers it once on its own thread with the identifier, an error message and the
// limit-tracking flag (in that order). It reports the same device identifier as AdvertisingIdProvider.
//
//   // given: std::shared_ptr<Platform::Vendors::INativeAdvertisementsListener> listener;
//   auto& ads = Platform::Vendors::NativeAdvertisements::getInstance();
//   ads.setVantleProxyListener(listener);
//   ads.determineAdvertisingInfo();              // later: listener->onAdvertisingIdentifierStatusReceived(...)
//
// Calls are recorded on Bridge(); answers follow the advertising-identifier provider's settings and delay. Safe from
// any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The listener interface "com.mirvalen.advertisements.vantleproxy.VantleProxyListener".
class INativeAdvertisementsListener {
public:
    virtual ~INativeAdvertisementsListener() = default;
    virtual void onAdvertisingIdentifierStatusReceived(std::string adId, std::string errorMessage,
                                                       bool isLimitTrackingEnabled) = 0;
};

class NativeAdvertisements {
public:
    static constexpr const char* ClassName = "com.mirvalen.advertisements.NativeAdvertisements";
    static constexpr const char* ListenerInterfaceName = "com.mirvalen.advertisements.vantleproxy.VantleProxyListener";

    static NativeAdvertisements& getInstance();
    void setVantleProxyListener(std::shared_ptr<INativeAdvertisementsListener> listener);
    void determineAdvertisingInfo();

    JavaBridge& Bridge() { return bridge; }
    void Reset();

private:
    NativeAdvertisements();

    std::mutex mutex;
    std::shared_ptr<INativeAdvertisementsListener> listener;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
