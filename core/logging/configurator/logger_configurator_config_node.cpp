/*
 * Joins three sources of category filters into one list and keeps it, so that later calls copy the
 * kept list.
 */
#include "core/logging/configurator/logger_configurator_config_node.h"

namespace Mirvalen::FilteredLoggerConfigurator {

std::optional<std::vector<FilteredLogger::CategoryConfig>> LoggerConfiguratorConfigNode::Categories() const
{
    if (!allCategories) {
        std::vector<FilteredLogger::CategoryConfig> merged = predefinedCategories.categories;
        merged.insert(merged.end(), customCategories.begin(), customCategories.end());
        for (const CategoryGroup& group : groupedCategories) {
            merged.insert(merged.end(), group.categories.begin(), group.categories.end());
        }
        // Even an empty merge is stored, so a node without filters is not merged again.
        allCategories = std::move(merged);
    }
    return allCategories;
}

} // namespace Mirvalen::FilteredLoggerConfigurator
