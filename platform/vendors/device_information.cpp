/*
 * Answers device questions with copies of the configured settings, held with the failure flag
 * under one mutex. The two Java-side queries are recorded first and may then throw, so failed
 * attempts are recorded too; the application identifier is read without either step.
 */
#include "platform/vendors/device_information.h"

#include <utility>

#include "platform/vendors/package_manager.h"

namespace Platform::Vendors {

DeviceInformation::DeviceInformation() : bridge(ClassName) {}

DeviceInformation& DeviceInformation::instance()
{
    static DeviceInformation device;
    return device;
}

std::string DeviceInformation::getISOCountry()
{
    bridge.Record("getISOCountry");
    std::lock_guard lock(mutex);
    if (failing) throw BridgeCallFailed("getISOCountry failed on the Java side");
    return settings.isoCountry;
}

std::optional<JavaLocale> DeviceInformation::getDefaultLocale()
{
    bridge.Record("java.util.Locale.getDefault");
    std::lock_guard lock(mutex);
    if (failing) throw BridgeCallFailed("java.util.Locale.getDefault failed on the Java side");
    return settings.locale;
}

std::string DeviceInformation::ApplicationIdentifier() const
{
    std::lock_guard lock(mutex);
    return settings.applicationIdentifier;
}

void DeviceInformation::Configure(DeviceInformationSettings value)
{
    std::lock_guard lock(mutex);
    settings = std::move(value);
}

void DeviceInformation::SetFailing(bool value)
{
    std::lock_guard lock(mutex);
    failing = value;
}

void DeviceInformation::Reset()
{
    // Waits without the mutex, since a callback still running may call this object and need it.
    bridge.Flush();
    std::lock_guard lock(mutex);
    // Back to the member defaults (USA, en and US), not to empty values.
    settings = {};
    failing = false;
    bridge.ClearCalls();
}

} // namespace Platform::Vendors
