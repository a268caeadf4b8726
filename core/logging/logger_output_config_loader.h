// ILoggerOutputConfigLoader: a source of an output configuration, asked once when the logger is built and followed
// for changes from then on. Loaders are registered with LoggerOutputInitializer before the first message.
//
//   // given: struct MyLoader : ILoggerOutputConfigLoader {
//   // given:     ConfigChangedEvent& LoggerOutputConfigChangedFrom() override;
//   // given:     bool AutogenerateCategories() const override; std::shared_ptr<ILoggerOutputConfig> Load() override; };
//   // given: std::shared_ptr<ILoggerOutputConfigLoader> loader;
//   // given: std::shared_ptr<ILoggerOutputConfig> newConfig, oldConfig;
//   LoggerOutputInitializer::RegisterLoader([] { return std::make_shared<MyLoader>(); });
//   // when the logger is built: loader->Load() is added; a later
//   loader->LoggerOutputConfigChangedFrom().Invoke(newConfig, oldConfig);  // swaps them in the logger
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/logging/logger_output_config.h"
#include "platform/event.h"

namespace Mirvalen::FilteredLogger {

class ILoggerOutputConfigLoader {
public:
    using ConfigChangedEvent =
        Platform::Event<std::shared_ptr<ILoggerOutputConfig>, std::shared_ptr<ILoggerOutputConfig>>;

    virtual ~ILoggerOutputConfigLoader() = default;
    // Raised on the main thread with (new configuration, old configuration); either may be null.
    virtual ConfigChangedEvent& LoggerOutputConfigChangedFrom() = 0;
    // Whether this source wants categories derived from the callers of Log.
    virtual bool AutogenerateCategories() const = 0;
    // The source's current configuration, or null.
    virtual std::shared_ptr<ILoggerOutputConfig> Load() = 0;
};

// Finds the loaders when the logger is built: every registered factory, in registration order. Registration is part
// of a module's ordered type registration and happens on the main thread before anything logs.
class LoggerOutputInitializer {
public:
    using LoaderFactory = std::function<std::shared_ptr<ILoggerOutputConfigLoader>()>;

    static void RegisterLoader(LoaderFactory factory);
    // A loader class known by name: registering the same name again keeps the first, so a module's registration
    // may run once per framework start without loading its configuration twice.
    static void RegisterLoader(std::string name, LoaderFactory factory);
    static void ClearLoaders();
    // One new instance of every registered loader; factories that give none are skipped.
    static std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> CreateLoaders();
};

} // namespace Mirvalen::FilteredLogger
