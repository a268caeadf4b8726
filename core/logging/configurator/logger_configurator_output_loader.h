// LoggerConfiguratorOutputLoader: the logger's source of LoggerConfiguratorConfigNode. When the logger is built it
// reads the node from the configuration tree (ConfigTools::LoadConfig, the tree the framework then starts with), and
// whenever the node is updated from outside (a remote patch) it tells the logger, which takes the node out and in
// again and so re-reads its filters, output class and categories.
//
//   RegisterLoggerConfiguratorTypes(registry);  // registers this loader with the logger's initializer
//   Mirvalen::Log::Info("first message");      // builds the logger, which loads the node
//   // given: std::string patch;  // {"...LoggerConfiguratorConfigNode": {"releaseBuildFilterSettings": {"typeFilter": 7}}}
//   ConfigTools::ApplyPatch(patch, false);      // Info is shown from now on
//
// It runs while the logger is being built, so it writes its own problems to the engine log, not through Log. With
// the node type unregistered, or a configuration that cannot be read, it loads nothing and the logger keeps its
// built-in output. Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include "core/logging/configurator/logger_configurator_config_node.h"
#include "core/logging/logger_output_config_loader.h"
#include "platform/event.h"

namespace Mirvalen::FilteredLoggerConfigurator {

class LoggerConfiguratorOutputLoader : public FilteredLogger::ILoggerOutputConfigLoader {
public:
    static constexpr std::string_view FullName = "Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorOutputLoader";

    LoggerConfiguratorOutputLoader();
    // The last loader to go forgets the node: no logger follows it any more.
    ~LoggerConfiguratorOutputLoader() override;
    LoggerConfiguratorOutputLoader(const LoggerConfiguratorOutputLoader&) = delete;
    LoggerConfiguratorOutputLoader& operator=(const LoggerConfiguratorOutputLoader&) = delete;

    ConfigChangedEvent& LoggerOutputConfigChangedFrom() override { return loggerOutputConfigChangedFrom; }
    // The loaded node's wish (its current build settings); false while none is loaded.
    bool AutogenerateCategories() const override;
    std::shared_ptr<FilteredLogger::ILoggerOutputConfig> Load() override { return LoadConfig(); }

    void OnLoggerOutputConfigChangedFrom(const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& newConfig,
                                         const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& oldConfig);

    // The node last loaded by any loader; null before the first load and after the last loader has gone.
    static std::shared_ptr<LoggerConfiguratorConfigNode> ConfigNode();

private:
    std::shared_ptr<LoggerConfiguratorConfigNode> LoadConfig();
    void OnConfigNodeUpdatedExternally();

    ConfigChangedEvent loggerOutputConfigChangedFrom;
    Platform::ScopedSubscription nodeUpdated;  // on the node this loader loaded last
};

} // namespace Mirvalen::FilteredLoggerConfigurator
