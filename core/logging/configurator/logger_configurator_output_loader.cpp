/*
 * Reads the logger's node from the configuration tree, shares it between loaders through one
 * static pointer, and passes its outside updates on as change events. A load drops the old
 * subscription, fetches the node, puts it in the shared slot and then subscribes to it. The slot
 * is emptied when a read throws or the last loader is destroyed.
 */
#include "core/logging/configurator/logger_configurator_output_loader.h"

#include <atomic>
#include <exception>
#include <string>

#include "core/config/config_tools.h"
#include "core/reflection/type_registry.h"

namespace Mirvalen::FilteredLoggerConfigurator {
namespace {

std::shared_ptr<LoggerConfiguratorConfigNode>& LoadedNode()
{
    static std::shared_ptr<LoggerConfiguratorConfigNode> node;
    return node;
}

std::atomic<int>& LiveLoaders()
{
    static std::atomic<int> count{0};
    return count;
}

} // namespace

LoggerConfiguratorOutputLoader::LoggerConfiguratorOutputLoader() { ++LiveLoaders(); }

LoggerConfiguratorOutputLoader::~LoggerConfiguratorOutputLoader()
{
    // With two loaders alive, the first destruction brings the count to 1 and keeps the node; the
    // second brings it to 0 and clears it.
    if (--LiveLoaders() == 0) LoadedNode().reset();
}

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::ConfigNode() { return LoadedNode(); }

bool LoggerConfiguratorOutputLoader::AutogenerateCategories() const
{
    const auto& node = LoadedNode();
    return node && node->CurrentBuildFilterSettings().autogenerateCategories;
}

void LoggerConfiguratorOutputLoader::OnLoggerOutputConfigChangedFrom(
    const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& newConfig,
    const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& oldConfig)
{
    loggerOutputConfigChangedFrom.Invoke(newConfig, oldConfig);
}

std::shared_ptr<LoggerConfiguratorConfigNode> LoggerConfiguratorOutputLoader::LoadConfig()
{
    // Without the node's type (a registry that lacks this module) there is nothing to read, and reading the
    // configuration here would only fill its cache behind the back of whoever loads it next.
    if (!Reflection::TypeRegistry::Current().TypeOf<LoggerConfiguratorConfigNode>()) return nullptr;
    // Dropped before the read, so that a load that fails leaves no subscription to the earlier
    // node behind.
    nodeUpdated.Reset();
    std::shared_ptr<LoggerConfiguratorConfigNode> node;
    try {
        node = ConfigTools::LoadConfig()->GetConfigNode<LoggerConfiguratorConfigNode>();
    } catch (const std::exception& error) {
        LoadedNode().reset();
        ConfigTools::LogWarning(std::string("The logger configuration could not be read; logging goes on with the "
                                            "built-in output. ") + error.what());
        return nullptr;
    }
    LoadedNode() = node;
    if (node) nodeUpdated = Platform::ScopedSubscription(node->UpdatedExternally, [this] { OnConfigNodeUpdatedExternally(); });
    return node;
}

void LoggerConfiguratorOutputLoader::OnConfigNodeUpdatedExternally()
{
    const std::shared_ptr<FilteredLogger::ILoggerOutputConfig> node = LoadedNode();
    // The node was changed in place, so the same pointer stands for both the new and the old
    // configuration.
    OnLoggerOutputConfigChangedFrom(node, node);
}

} // namespace Mirvalen::FilteredLoggerConfigurator
