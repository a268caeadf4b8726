// CategoryGroup: a named list of category filters in the logger's configuration node. The two "disable" flags are
// editing hints for configuration tools; they are not stored with the configuration.
//
//   CategoryGroup assets("Assets");
//   assets.categories.push_back({.category = "Mirvalen.Assets", .logTypeFilter = FilteredLogger::Severity::Error});
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/logging/category_config.h"

namespace Mirvalen::FilteredLoggerConfigurator {

struct CategoryGroup {
    std::string name = "New Group";
    std::vector<FilteredLogger::CategoryConfig> categories;
    bool disableNameChanges = false;
    bool disableCategoriesChanges = false;

    CategoryGroup() = default;
    explicit CategoryGroup(std::string groupName) : name(std::move(groupName)), disableNameChanges(true) {}
    CategoryGroup(std::string groupName, bool disableCategoriesChanges)
        : name(std::move(groupName)), disableNameChanges(true), disableCategoriesChanges(disableCategoriesChanges)
    {
    }

    friend bool operator==(const CategoryGroup&, const CategoryGroup&) = default;
};

} // namespace Mirvalen::FilteredLoggerConfigurator
