// CategoryConfig: one category filter of an output configuration — the severities and the minimum priority shown
// for messages of one namespace, type or method.
//
//   CategoryConfig assets{.category = "Mirvalen.Assets",
//                         .logTypeFilter = CategoryConfig::EvaluateSeverityFilter(false, true, true)};
//   CategoryConfig loading{.category = "Mirvalen.Assets.AssetsService.LoadResource", .minimumPriority = 5};
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/logging/severity.h"

namespace Mirvalen::FilteredLogger {

struct CategoryConfig {
    // A dotted name of a namespace, a type or a method; matched exactly, letter case counting.
    std::string category;
    Severity logTypeFilter = UnsetSeverityFilter;
    std::uint32_t minimumPriority = 0;
    // An editing hint for configuration tools; the logger never reads it.
    bool readOnlyCategory = false;

    friend bool operator==(const CategoryConfig&, const CategoryConfig&) = default;

    static constexpr Severity EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError)
    {
        Severity filter = Severity::None;
        if (logInfo) filter |= Severity::Info;
        if (logWarning) filter |= Severity::Warning;
        if (logError) filter |= Severity::Error;
        return filter;
    }
    // `severityStates` in the order Info, Warning, Error.
    static constexpr Severity EvaluateSeverityFilter(const std::array<bool, 3>& severityStates)
    {
        return EvaluateSeverityFilter(severityStates[0], severityStates[1], severityStates[2]);
    }
};

} // namespace Mirvalen::FilteredLogger
