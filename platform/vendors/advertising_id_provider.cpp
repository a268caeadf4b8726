/*
 * Answers identifier fetches from configured values, which a scripted answer can replace for one
 * fetch. The fetch works on a copy of the settings, so a later Configure doesn't change an answer
 * already handed to the bridge.
 */
#include "platform/vendors/advertising_id_provider.h"

#include <utility>

namespace Platform::Vendors {

AdvertisingIdProvider::AdvertisingIdProvider() : bridge(ClassName) {}

AdvertisingIdProvider& AdvertisingIdProvider::getInstance()
{
    static AdvertisingIdProvider provider;
    return provider;
}

void AdvertisingIdProvider::fetchAdvertisingIdInfo(std::shared_ptr<IAdvertisingIdListener> listener)
{
    auto& provider = getInstance();
    provider.bridge.Record("fetchAdvertisingIdInfo", {"listener"});
    AdvertisingIdSettings values = provider.Settings();
    Delivery delivery{.delayMilliseconds = values.delayMilliseconds};
    if (auto scripted = provider.script.Take()) {
        if (scripted->values) values = *scripted->values;
        // The scripted delivery replaces the configured delay even when the values stay the
        // configured ones.
        delivery = scripted->delivery;
    }
    // Checked after Take, so a fetch without a listener still uses up a scripted answer.
    if (!listener) return;
    if (!values.errorMessage.empty()) values.id.clear();
    provider.bridge.Deliver(delivery, [listener, values] {
        listener->AdvertisingIdInfoReceived(values.limitAdTracking, values.id, values.errorMessage);
    });
}

void AdvertisingIdProvider::Configure(AdvertisingIdSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

AdvertisingIdSettings AdvertisingIdProvider::Settings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void AdvertisingIdProvider::ScriptNext(AdvertisingIdAnswer answer) { script.Push(std::move(answer)); }

void AdvertisingIdProvider::Reset()
{
    // Done before locking, so a listener still being answered can call Settings without blocking
    // on this mutex.
    bridge.Flush();
    std::lock_guard lock(mutex);
    settings = {};
    script.Clear();
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
