// BuildFilterSettings: the logger's filter for one kind of build — which output writes, which severities it shows,
// and whether message categories are derived from the callers of Log.
//
//   BuildFilterSettings release(FilteredLogger::Severity::Warning | FilteredLogger::Severity::Error);  // engine log, warnings and errors
//   release.outputType = "Mirvalen.FilteredLogger.Output.ConsoleOutput";
//   FilteredLogger::LoggerOutputType output = release.OutputProviderType();  // resolved through the type registry
//
// The output class is looked up in the type registry by full or former name, and only a registered class that
// implements ILoggerOutput counts: any other name gives a type that cannot be created, which the logger refuses
// (and keeps its built-in output). Main thread, like the registry it reads.
#pragma once

#include <string>
#include <string_view>

#include "core/logging/logger_output.h"
#include "core/logging/severity.h"
#include "core/reflection/type_info.h"

namespace Mirvalen::FilteredLoggerConfigurator {

struct BuildFilterSettings {
    static constexpr std::string_view DefaultOutputType = "Mirvalen.FilteredLogger.Output.VantleOutput";

    std::string outputType{DefaultOutputType};
    FilteredLogger::Severity typeFilter = FilteredLogger::UnsetSeverityFilter;
    bool autogenerateCategories = true;

    BuildFilterSettings() = default;
    // The defaults with another severity filter.
    explicit BuildFilterSettings(FilteredLogger::Severity customFilter) : typeFilter(customFilter) {}

    FilteredLogger::LoggerOutputType OutputProviderType() const;
    // Stores the class's full name; a null type empties the name.
    void SetOutputProviderType(const Reflection::TypeInfo* type);

    friend bool operator==(const BuildFilterSettings&, const BuildFilterSettings&) = default;
};

} // namespace Mirvalen::FilteredLoggerConfigurator
