/*
 * Answers the service's one query with the node the loaders share, which is null while none is
 * loaded.
 */
#include "core/logging/configurator/logger_configurator_service.h"

#include "core/logging/configurator/logger_configurator_output_loader.h"

namespace Mirvalen::FilteredLoggerConfigurator {

std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerConfiguratorService::LoggerOutputConfig() const
{
    return LoggerConfiguratorOutputLoader::ConfigNode();
}

} // namespace Mirvalen::FilteredLoggerConfigurator
