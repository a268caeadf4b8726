// ServicesFacadeSettings: what the start-up reads from the configuration's "servicesFacade" node — whether the
// framework starts by itself, which remote-configuration handler it creates and waits for, and which service
// failures never fail the start-up. Absent keys keep the defaults below.
//
//   auto settings = ServicesFacadeSettings::Read(*config);
//   if (settings.initializeCoreAutomatically) Core::Initialize();
//   bool tolerated = settings.IsFailureIgnored("Mirvalen.Consent.ConsentService");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/json/property_tree.h"

namespace Mirvalen {

struct ServicesFacadeSettings {
    static constexpr std::string_view ConfigKey = "servicesFacade";
    static constexpr std::string_view ServicesConfigPath = "servicesFacade/servicesConfig";

    bool initializeCoreAutomatically = true;
    std::string remoteConfigHandlerTypeName = "Mirvalen.Initialization.PluginsRemoteConfigHandler";
    bool waitForRemoteConfig = false;
    std::vector<std::string> ignoredInitializationFailureTypes;

    bool IsFailureIgnored(std::string_view implementationFullName) const;

    // Reads the node of `config`; a missing node gives the defaults. Booleans are "true" or "false" in any letter case.
    static ServicesFacadeSettings Read(const PropertyTree& config);
};

} // namespace Mirvalen
