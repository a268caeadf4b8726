#include "core/services/plugins_remote_config_handler.h"

#include <utility>

#include "core/config/config_tools.h"
#include "core/services/core.h"

namespace Mirvalen::Initialization {

PluginsRemoteConfigHandler::~PluginsRemoteConfigHandler() { Unsubscribe(); }

void PluginsRemoteConfigHandler::Initialize(Callback configDownloadedCallback)
{
    std::shared_ptr<PluginsRemoteHandlerConfig> node;
    if (const auto config = Core::Config()) {
        node = config->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(PluginsRemoteHandlerConfig::ConfigKey);
    }
    coreDiffKey = node ? node->coreDiffKey : PluginsRemoteHandlerConfig().coreDiffKey;
    if (!coreDiffKey.empty() && !initializationToken) {
        // The subscription is dropped by Deinitialize or the destructor, so `this` outlives it.
        initializationToken = Core::InitializationSucceeded().Add([this] { CoreOnInitializationSucceeded(); });
    }
    if (configDownloadedCallback) configDownloadedCallback();
}

void PluginsRemoteConfigHandler::CoreOnInitializationSucceeded()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    if (plugins->IsInitialized()) {
        OnPluginsInitialized();
        return;
    }
    if (pluginsInitializedToken) return;
    subscribedPlugins = plugins;
    pluginsInitializedToken = plugins->Initialized().Add([this] { OnPluginsInitialized(); });
}

void PluginsRemoteConfigHandler::OnPluginsInitialized()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    if (pluginsInitializedToken) {
        if (const auto subscribed = subscribedPlugins.lock()) subscribed->Initialized().Remove(pluginsInitializedToken);
        pluginsInitializedToken = {};
    }
    TryApplyPatchFromRemoteConfig();
    if (downloadedToken) {
        if (const auto subscribed = subscribedPlugins.lock()) subscribed->Config().NewConfigDownloaded().Remove(downloadedToken);
    }
    subscribedPlugins = plugins;
    downloadedToken = plugins->Config().NewConfigDownloaded().Add([this] { NewPluginManagerRemoteConfigDownloaded(); });
}

void PluginsRemoteConfigHandler::NewPluginManagerRemoteConfigDownloaded() { TryApplyPatchFromRemoteConfig(); }

void PluginsRemoteConfigHandler::TryApplyPatchFromRemoteConfig()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    const std::string text = plugins->Config().GetParameter(coreDiffKey, "");
    if (!text.empty()) ConfigTools::ApplyPatch(text, true);
}

void PluginsRemoteConfigHandler::Deinitialize(Callback callback)
{
    Unsubscribe();
    if (callback) callback();
}

void PluginsRemoteConfigHandler::Unsubscribe()
{
    if (initializationToken) Core::InitializationSucceeded().Remove(std::exchange(initializationToken, {}));
    if (const auto plugins = subscribedPlugins.lock()) {
        plugins->Initialized().Remove(pluginsInitializedToken);
        plugins->Config().NewConfigDownloaded().Remove(downloadedToken);
    }
    subscribedPlugins.reset();
    pluginsInitializedToken = {};
    downloadedToken = {};
}

} // namespace Mirvalen::Initialization
