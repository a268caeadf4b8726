// PluginsRemoteConfigHandler: the default remote-configuration handler. It takes the patch text from the plug-ins
// service's remote parameter named by the "PluginsRemoteHandlerConfig" node (coreDiffKey), once the framework has
// started and the plug-ins service is ready, and again whenever new parameters arrive. It never holds up the start.
//
//   PluginsRemoteConfigHandler::SetHost({&Core::InitializationSucceeded(), [] { return Core::Plugins(); }});
//   auto handler = std::make_shared<PluginsRemoteConfigHandler>();
//   handler->Initialize(nullptr);   // subscribes; patches arrive through ConfigTools::ApplyPatch
//
// Everything runs on the main thread: the handlers below are called from the framework's and the plug-ins service's
// events. Destroying the handler drops its subscriptions as Deinitialize does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_node.h"
#include "core/config/remote/plugins_service.h"
#include "core/config/remote/remote_config_handler.h"

namespace Mirvalen::Initialization {

class PluginsRemoteHandlerConfig : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "PluginsRemoteHandlerConfig";

    std::string coreDiffKey = "CORE_CONFIG_DIFF";

    std::string Key() const override { return std::string(ConfigKey); }
};

class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
public:
    // What the handler needs of the framework facade: its start-succeeded event and its plug-ins service (null when
    // there is none). Installed by the facade; without a host the handler subscribes to nothing.
    struct Host {
        Platform::Event<>* initializationSucceeded = nullptr;
        std::function<std::shared_ptr<IPluginsService>()> plugins;
    };
    static void SetHost(Host host);

    PluginsRemoteConfigHandler() = default;
    ~PluginsRemoteConfigHandler() override;

    bool IsAwaitable() const override { return false; }
    void Initialize(Callback configDownloadedCallback) override;
    void Deinitialize(Callback callback) override;

    void CoreOnInitializationSucceeded();
    void OnPluginsInitialized();
    void NewPluginManagerRemoteConfigDownloaded();
    void TryApplyPatchFromRemoteConfig();

private:
    std::shared_ptr<IPluginsService> Plugins() const;
    void Unsubscribe();

    std::string coreDiffKey;
    Platform::Event<>* subscribedInitialization = nullptr;
    Platform::EventToken initializationToken;
    std::weak_ptr<IPluginsService> subscribedPlugins;
    Platform::EventToken pluginsInitializedToken;
    Platform::EventToken downloadedToken;
};

} // namespace Mirvalen::Initialization
