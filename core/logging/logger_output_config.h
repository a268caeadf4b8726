// ILoggerOutputConfig: one output configuration — which output writes, which severities it shows at all, and the
// category filters that narrow it; DefaultOutputConfig is the logger's built-in one (everything to the engine log).
//
//   auto config = std::make_shared<DefaultOutputConfig>();
//   config->SetOutputProviderType(LoggerOutputType::Of<Output::ConsoleOutput>());
//   Mirvalen::Log::AddConfig(config);  // the logger knows the configuration by this object's identity
//
// The logger reads a configuration once, when it is added; to change one in force, remove it and add it again.
#pragma once

#include <optional>
#include <vector>

#include "core/logging/category_config.h"
#include "core/logging/logger_output.h"
#include "core/logging/severity.h"

namespace Mirvalen::FilteredLogger {

class ILoggerOutputConfig {
public:
    virtual ~ILoggerOutputConfig() = default;
    // The category filters, or none (then only TypeFilter decides).
    virtual std::optional<std::vector<CategoryConfig>> Categories() const = 0;
    virtual Severity TypeFilter() const = 0;
    virtual LoggerOutputType OutputProviderType() const = 0;
    // True when this configuration replaces the logger's built-in output while it is in force.
    virtual bool DisableBuiltInOutput() const = 0;
};

class DefaultOutputConfig : public ILoggerOutputConfig {
public:
    DefaultOutputConfig();

    std::optional<std::vector<CategoryConfig>> Categories() const override { return std::nullopt; }
    Severity TypeFilter() const override { return UnsetSeverityFilter; }
    LoggerOutputType OutputProviderType() const override { return outputProviderType; }
    void SetOutputProviderType(LoggerOutputType type) { outputProviderType = std::move(type); }
    bool DisableBuiltInOutput() const override { return false; }

private:
    LoggerOutputType outputProviderType;
};

} // namespace Mirvalen::FilteredLogger
