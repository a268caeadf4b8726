// PluginsRemoteConfigHandler: the default remote-configuration handler. It takes the patch text from the plug-ins
// service's remote parameter named by the "PluginsRemoteHandlerConfig" node (coreDiffKey), once the framework has
// started and the plug-ins service is ready, and again whenever new parameters arrive. It never holds up the start.
//
//   auto handler = std::make_shared<PluginsRemoteConfigHandler>();   // the start-up makes it by name
//   handler->Initialize(nullptr);   // subscribes to Core::InitializationSucceeded(); reads Core::Plugins() then
//   // patches arrive through ConfigTools::ApplyPatch(text, true)
//
// Everything runs on the main thread: the handlers below are called from the framework's and the plug-ins service's
// events. Destroying the handler drops its subscriptions as Deinitialize does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/config/config_node.h"
#include "core/config/remote_config_handler.h"
#include "core/services/plugins_service_interface.h"
#include "platform/event.h"

namespace Mirvalen::Initialization {

class PluginsRemoteHandlerConfig : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "PluginsRemoteHandlerConfig";

    std::string coreDiffKey = "CORE_CONFIG_DIFF";

    std::string Key() const override { return std::string(ConfigKey); }
};

class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
public:
    PluginsRemoteConfigHandler() = default;

    bool IsAwaitable() const override { return false; }
    void Initialize(Callback configDownloadedCallback) override;
    void Deinitialize(Callback callback) override;

    void CoreOnInitializationSucceeded();
    void OnPluginsInitialized();
    void NewPluginManagerRemoteConfigDownloaded();
    void TryApplyPatchFromRemoteConfig();

private:
    std::string coreDiffKey;
    // Members of this handler, so no handler runs after it is gone.
    Platform::ScopedSubscription initializationSucceeded;
    Platform::ScopedSubscription pluginsInitialized;
    Platform::ScopedSubscription configDownloaded;
};

} // namespace Mirvalen::Initialization
