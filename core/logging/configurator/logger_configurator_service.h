// LoggerConfiguratorService: makes the logger's configuration node reachable through the service facade
// (Core::LoggerConfigurator()). It starts and stops at once and holds nothing of its own: the node is the one the
// logger's loader last read.
//
//   auto node = Core::LoggerConfigurator()->LoggerOutputConfig();  // what the logger follows, or null
//   {"servicesFacade": {"servicesConfig": {"loggerConfiguratorServiceType": "...LoggerConfiguratorService"}}}
//
// Main thread only, like every service.
#pragma once

#include <functional>
#include <memory>

#include "core/services/core_service.h"
#include "core/services/logger_configurator_service_interface.h"

namespace Mirvalen::FilteredLoggerConfigurator {

class LoggerConfiguratorService : public AsyncCoreService, public virtual Logging::ILoggerConfiguratorService {
public:
    std::shared_ptr<FilteredLogger::ILoggerOutputConfig> LoggerOutputConfig() const override;

protected:
    void OnInitialize(std::function<void(bool result)> done) override { done(true); }
    void OnDeinitialize(std::function<void()> done) override { done(); }
};

} // namespace Mirvalen::FilteredLoggerConfigurator
