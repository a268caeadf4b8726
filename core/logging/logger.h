// Logger: the one filtered logger behind Log. It holds an ordered list of output configurations; a message goes to
// every output whose configuration lets it pass (severity first, then the deepest matching category's severities
// and minimum priority). Configurations come from the loaders found when it is built and from AddConfig.
//
//   // given: std::shared_ptr<ILoggerOutputConfig> consoleConfig; std::string message;
//   auto logger = std::make_shared<Mirvalen::FilteredLogger::Logger>(LoggerOutputInitializer::CreateLoaders());
//   logger->AddConfig(consoleConfig);
//   logger->Log(message, 0, Severity::Warning);
//
// Logging and the CanDisplayLog questions are safe from any thread. AddConfig and RemoveConfig run on the main
// thread; they publish a new list, so a message logged meanwhile sees either the old list or the new one. Outputs
// write on the logging thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <source_location>
#include <vector>

#include "core/logging/caller_categories.h"
#include "core/logging/category_config.h"
#include "core/logging/log_message.h"
#include "core/logging/logger_output.h"
#include "core/logging/logger_output_config.h"
#include "core/logging/logger_output_config_loader.h"
#include "core/logging/severity.h"
#include "platform/event.h"

namespace Mirvalen::FilteredLogger {

class Logger {
public:
    static constexpr std::uint32_t DefaultPriority = 0;

    // A configuration in force, as read when it was added.
    struct OutputConfiguration {
        std::shared_ptr<ILoggerOutputConfig> config;
        std::shared_ptr<ILoggerOutput> output;
        // Deepest categories first, equal depths in configuration order, one entry per category text.
        std::vector<CategoryConfig> sortedCategories;
        LoggerOutputType outputProviderType;
        Severity typeFilter = UnsetSeverityFilter;
        bool disableBuiltInOutput = false;
    };
    using Entry = std::shared_ptr<const OutputConfiguration>;

    // Builds the logger with its built-in configuration (everything to the engine log), then adds what every loader
    // loads and follows the loaders' changes.
    explicit Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders = {});
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes through the outputs' context-free form.
    void Log(const LogMessage& message, std::uint32_t priority, Severity severity);
    // Writes through the outputs' context form (also for an empty context).
    void Log(const LogMessage& message, std::uint32_t priority, Severity severity, LogContext context);

    // Whether DefaultOutputConfiguration shows such a message. Null `categories` are derived from `caller` (when
    // AutogenerateCategories is on) and handed back.
    bool CanDisplayLog(std::uint32_t priority, Severity severity, CategoryList& categories,
                       const std::source_location& caller = std::source_location::current()) const;
    // The same question for one configuration in force; a null entry shows everything.
    bool CanDisplayLog(const OutputConfiguration* entry, std::uint32_t priority, Severity severity,
                       CategoryList& categories,
                       const std::source_location& caller = std::source_location::current()) const;

    void AddConfig(std::shared_ptr<ILoggerOutputConfig> config);
    void RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config);

    // The configuration in force for this very configuration object, or null.
    Entry FindConfiguration(const ILoggerOutputConfig& config) const;
    Entry DefaultOutputConfiguration() const;
    std::vector<Entry> OutputConfigurations() const;

    bool AutogenerateCategories() const { return autogenerateCategories.load(std::memory_order_relaxed); }
    void SetAutogenerateCategories(bool value) { autogenerateCategories.store(value, std::memory_order_relaxed); }

private:
    struct State {
        std::vector<Entry> configurations;
        Entry defaultConfiguration;
    };
    // A message's categories, derived at most once however many configurations ask.
    struct MessageCategories {
        CategoryList list;
        bool known = false;
        const std::source_location* caller = nullptr;
    };

    std::shared_ptr<const State> Snapshot() const;
    void Publish(std::vector<Entry> configurations);
    Entry Process(const std::shared_ptr<ILoggerOutputConfig>& config, const State& current);
    bool Decide(const OutputConfiguration& entry, std::uint32_t priority, Severity severity,
                MessageCategories& categories) const;
    void Write(const LogMessage& message, std::uint32_t priority, Severity severity, const LogContext* context);
    void OnConfigChanged(const std::shared_ptr<ILoggerOutputConfig>& newConfig,
                         const std::shared_ptr<ILoggerOutputConfig>& oldConfig);

    mutable std::mutex stateMutex;
    std::shared_ptr<const State> state;
    std::recursive_mutex changeMutex;  // serialises configuration changes; a change may log, and a loader re-enter
    Entry builtInOutputConfiguration;
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders;
    // After the loaders, so they end first: also when the constructor fails half-way, no handler keeps `this`.
    std::vector<Platform::ScopedSubscription> loaderSubscriptions;
    std::atomic<bool> autogenerateCategories{false};
};

} // namespace Mirvalen::FilteredLogger
