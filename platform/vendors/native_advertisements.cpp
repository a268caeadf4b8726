/*
 * Answers an identifier query with one queued callback, built from the shared provider's settings
 * and the listener held at the time of the call.
 */
#include "platform/vendors/native_advertisements.h"

#include <utility>

#include "platform/vendors/advertising_id_provider.h"

namespace Platform::Vendors {

NativeAdvertisements::NativeAdvertisements() : bridge(ClassName) {}

NativeAdvertisements& NativeAdvertisements::getInstance()
{
    static NativeAdvertisements instance;
    instance.bridge.Record("getInstance");
    return instance;
}

void NativeAdvertisements::setVantleProxyListener(std::shared_ptr<INativeAdvertisementsListener> value)
{
    bridge.Record("setVantleProxyListener", {"listener"});
    std::lock_guard lock(mutex);
    listener = std::move(value);
}

void NativeAdvertisements::determineAdvertisingInfo()
{
    bridge.Record("determineAdvertisingInfo");
    std::shared_ptr<INativeAdvertisementsListener> target;
    {
        std::lock_guard lock(mutex);
        target = listener;
    }
    // With no listener the query is still recorded, but nothing is queued.
    if (!target) return;
    AdvertisingIdSettings device = AdvertisingIdProvider::getInstance().Settings();
    // An error wins over an identifier: the listener gets an empty id with the message, even if
    // the settings hold both.
    if (!device.errorMessage.empty()) device.id.clear();
    bridge.Deliver({.delayMilliseconds = device.delayMilliseconds}, [target, device] {
        target->onAdvertisingIdentifierStatusReceived(device.id, device.errorMessage, device.limitAdTracking);
    });
}

void NativeAdvertisements::Reset()
{
    // Runs before the mutex is taken and while the listener is still set; the call log is cleared
    // last.
    bridge.Flush();
    {
        std::lock_guard lock(mutex);
        listener.reset();
    }
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
