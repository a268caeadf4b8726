/*
 * Chains event subscriptions so that a patch is read only when its source can answer: the
 * framework's start leads to the plug-ins service's readiness, and that leads to the first patch
 * and to listening for later downloads. Each step looks the service up again and stops quietly
 * when there is none. Initialize must run first, because it sets the key used by every lookup.
 */
#include "core/services/plugins_remote_config_handler.h"

#include "core/config/config_tools.h"
#include "core/services/core.h"

namespace Mirvalen::Initialization {

void PluginsRemoteConfigHandler::Initialize(Callback configDownloadedCallback)
{
    std::shared_ptr<PluginsRemoteHandlerConfig> node;
    if (const auto config = Core::Config()) {
        node = config->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(PluginsRemoteHandlerConfig::ConfigKey);
    }
    // Without a node the member default "CORE_CONFIG_DIFF" applies. A node with an empty key
    // switches the handler off, as nothing is subscribed below.
    coreDiffKey = node ? node->coreDiffKey : PluginsRemoteHandlerConfig().coreDiffKey;
    if (!coreDiffKey.empty() && !initializationSucceeded) {
        initializationSucceeded =
            Platform::ScopedSubscription(Core::InitializationSucceeded(), [this] { CoreOnInitializationSucceeded(); });
    }
    if (configDownloadedCallback) configDownloadedCallback();
}

void PluginsRemoteConfigHandler::CoreOnInitializationSucceeded()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    // The ready event may already have fired, so waiting for it here could mean waiting forever.
    if (plugins->IsInitialized()) {
        OnPluginsInitialized();
        return;
    }
    if (pluginsInitialized) return;
    pluginsInitialized = Platform::ScopedSubscription(plugins->Initialized(), [this] { OnPluginsInitialized(); });
}

void PluginsRemoteConfigHandler::OnPluginsInitialized()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    pluginsInitialized.Reset();
    TryApplyPatchFromRemoteConfig();
    configDownloaded = Platform::ScopedSubscription(plugins->Config().NewConfigDownloaded(),
                                                    [this] { NewPluginManagerRemoteConfigDownloaded(); });
}

void PluginsRemoteConfigHandler::NewPluginManagerRemoteConfigDownloaded() { TryApplyPatchFromRemoteConfig(); }

void PluginsRemoteConfigHandler::TryApplyPatchFromRemoteConfig()
{
    const auto plugins = Core::Plugins();
    if (!plugins) return;
    // A missing parameter reads as empty text, which leaves the configuration untouched.
    const std::string text = plugins->Config().GetParameter(coreDiffKey, "");
    if (!text.empty()) ConfigTools::ApplyPatch(text, true);
}

void PluginsRemoteConfigHandler::Deinitialize(Callback callback)
{
    initializationSucceeded.Reset();
    pluginsInitialized.Reset();
    configDownloaded.Reset();
    if (callback) callback();
}

} // namespace Mirvalen::Initialization
