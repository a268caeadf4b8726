// ILoggerConfiguratorService: the logger configurator as Core holds it (Core::LoggerConfigurator()) — the output
// configuration the logger follows, read from the configuration tree, so callers can ask what is in force.
//
//   // given: using Severity = FilteredLogger::Severity;
//   if (auto configurator = Core::LoggerConfigurator()) {
//       if (auto config = configurator->LoggerOutputConfig()) Use(config->TypeFilter());
//   }
//
// Main thread only. LoggerOutputConfig is null until the logger has loaded its configuration.
#pragma once

#include <memory>

#include "core/logging/logger_output_config.h"
#include "core/services/core_service.h"

namespace Mirvalen::Logging {

class ILoggerConfiguratorService : public virtual ICoreService {
public:
    // The configuration node the logger follows, or null before the logger has loaded it.
    virtual std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const = 0;
};

// The older name of the interface, kept so that old declarations still find the service.
class ILoggerConfiguratorModule : public virtual ILoggerConfiguratorService {};

} // namespace Mirvalen::Logging
