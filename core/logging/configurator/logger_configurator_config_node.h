// LoggerConfiguratorConfigNode: the logger's configuration, kept in the configuration tree under its own full type
// name. It names the output class, the severities shown and whether categories come from the callers of Log (one
// BuildFilterSettings per kind of build; this program reads the release ones), and the category filters, gathered
// from a fixed group, a free list and named groups. As an output configuration it replaces the logger's built-in
// output while it is in force.
//
//   {"Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorConfigNode": {"releaseBuildFilterSettings": {"typeFilter": 7},
//   //  "customCategories": [{"category": "Mirvalen.Assets", "logTypeFilter": 4}]}}
//   auto node = config->GetConfigNode<LoggerConfiguratorConfigNode>();
//   Mirvalen::Log::AddConfig(node);  // errors only from Mirvalen.Assets, everything else shown
//
// Without the node the defaults hold: the engine log, warnings and errors, categories derived, no category filters.
// Categories are merged on first read; a live update of the node (a remote patch) merges them afresh, so categories
// that a patch adds, removes or changes take effect when the logger re-reads the node. Main thread only.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"
#include "core/logging/category_config.h"
#include "core/logging/configurator/build_filter_settings.h"
#include "core/logging/configurator/category_group.h"
#include "core/logging/logger_output_config.h"

namespace Mirvalen::FilteredLoggerConfigurator {

class LoggerConfiguratorConfigNode : public JsonConfigNode, public FilteredLogger::ILoggerOutputConfig {
public:
    static constexpr std::string_view DefaultNodeFileName = "Logger Config Node";

    BuildFilterSettings releaseBuildFilterSettings{FilteredLogger::Severity::Warning | FilteredLogger::Severity::Error};
    BuildFilterSettings devBuildFilterSettings;
    BuildFilterSettings editorFilterSettings;
    CategoryGroup predefinedCategories{"Predefined Categories", true};
    std::vector<FilteredLogger::CategoryConfig> customCategories;
    std::vector<CategoryGroup> groupedCategories;

    // The settings this build reads: the release ones (the others are carried, not read).
    const BuildFilterSettings& CurrentBuildFilterSettings() const { return releaseBuildFilterSettings; }

    // The predefined group's categories, then the custom list, then each group's in order; duplicates are left for
    // the logger, which warns and keeps the first.
    std::optional<std::vector<FilteredLogger::CategoryConfig>> Categories() const override;
    FilteredLogger::Severity TypeFilter() const override { return CurrentBuildFilterSettings().typeFilter; }
    FilteredLogger::LoggerOutputType OutputProviderType() const override
    {
        return CurrentBuildFilterSettings().OutputProviderType();
    }
    bool DisableBuiltInOutput() const override { return true; }

protected:
    void OnContentExternallyUpdated() override { allCategories.reset(); }

private:
    mutable std::optional<std::vector<FilteredLogger::CategoryConfig>> allCategories;
};

} // namespace Mirvalen::FilteredLoggerConfigurator
