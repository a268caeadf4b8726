// ServicesFacadeConfigNode: the "servicesFacade" node that drives the framework's start-up — whether it starts by
// itself, which remote-configuration handler it creates, whether it waits for it, and which service failures it
// tolerates. The implementation type names are read from the tree by path (ServicesConfigPath + "/" + key);
// ServicesConfig is only the editor-side copy of them.
//
//   // given: std::shared_ptr<IRemoteConfigHandler> handler; std::function<void()> startServices;
//   auto facade = config->GetConfigNode<ServicesFacadeConfigNode>(ServicesFacadeConfigNode::ConfigKey);
//   if (facade->waitForRemoteConfig && handler->IsAwaitable()) handler->Initialize(startServices);
//   auto type = config->GetProperty(std::string(ServicesFacadeConfigNode::ServicesConfigPath) + "/dataServiceType");
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"

namespace Mirvalen::Initialization {

struct ServicesConfig {
    std::string assetsServiceType;
    std::string advertsServiceType;
    std::string audioServiceType;
    std::string dataServiceType;
    std::string localizationServiceType;
    std::string loggerConfiguratorServiceType;
    std::string pluginsServiceType;
    std::string stateServiceType;
    std::string storeServiceType;
    std::string dateTimeServiceType;
};

class ServicesFacadeConfigNode : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "servicesFacade";
    static constexpr std::string_view ServicesConfigPath = "servicesFacade/servicesConfig";
    static constexpr std::string_view DefaultRemoteConfigHandlerTypeName =
        "Mirvalen.Initialization.PluginsRemoteConfigHandler";

    bool initializeCoreAutomatically = true;
    std::string remoteConfigHandlerTypeName{DefaultRemoteConfigHandlerTypeName};
    bool waitForRemoteConfig = false;
    ServicesConfig servicesConfig;
    // Full names of implementation classes whose failed start never fails the framework's start-up.
    std::vector<std::string> ignoredInitializationFailureTypes;

    std::string Key() const override { return std::string(ConfigKey); }
};

} // namespace Mirvalen::Initialization
