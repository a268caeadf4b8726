// DeviceInformation: what the simulated device tells about itself — the device-information library (a utility
// class with a static "instance" accessor whose "getISOCountry" answers the country as an ISO 3166-1 alpha-3 code),
// the system's default locale ("java.util.Locale.getDefault", with "getLanguage" and "getCountry") and the installed
// application's package identifier.
//
//   auto& device = Platform::Vendors::DeviceInformation::instance();
//   device.Configure({.isoCountry = "deu"});
//   std::string country = device.getISOCountry();   // "deu": letter case as the device gives it
//
// An empty configured code is a device that gives no code (getISOCountry answers ""); SetFailing makes the call throw
// BridgeCallFailed. Every call is recorded on Bridge(). Safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/vendors/java_bridge.h"

namespace Platform::Vendors {

// The answer of "java.util.Locale.getDefault".
struct JavaLocale {
    std::string language{};
    std::string country{};
};

struct DeviceInformationSettings {
    std::string isoCountry{"USA"};
    // Unset: the system gives no locale object.
    std::optional<JavaLocale> locale{JavaLocale{"en", "US"}};
    std::string applicationIdentifier{"com.quorvex.rovanta"};
};

class DeviceInformation {
public:
    static constexpr const char* ClassName = "com.quorvex.deviceinfo.DeviceUtility";

    static DeviceInformation& instance();
    std::string getISOCountry();
    std::optional<JavaLocale> getDefaultLocale();
    std::string ApplicationIdentifier() const;

    void Configure(DeviceInformationSettings settings);
    void SetFailing(bool failing);
    JavaBridge& Bridge() { return bridge; }
    void Reset();

private:
    DeviceInformation();

    mutable std::mutex mutex;
    DeviceInformationSettings settings;
    bool failing = false;
    JavaBridge bridge; // last
};

} // namespace Platform::Vendors
