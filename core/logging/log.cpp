/*
 * Forwards the static Log calls to one shared Logger, which Current builds on first use and keeps
 * in Front. Each call takes its own shared_ptr from Current and acts on that. Where it gets null,
 * because the logger is still being built, messages go unfiltered to the built-in output, display
 * queries answer yes and configuration changes do nothing. Reset empties Front, so the next use
 * builds again.
 */
#include "core/logging/log.h"

#include <mutex>
#include <utility>

#include "core/logging/logger.h"
#include "core/logging/vantle_output.h"

namespace Mirvalen {
namespace {

using FilteredLogger::Logger;

struct Front {
    std::mutex mutex;
    std::shared_ptr<Logger> logger;
    // Guarded by mutex together with logger. A null logger means "not built yet" when this is
    // false and "being built" when it is true.
    bool constructing = false;
};

Front& TheFront()
{
    // A function-local static is initialised on first call, so logging from another file's static
    // initialiser finds it ready.
    static Front front;
    return front;
}

// The one logger; built here on first use. While it is being built (its loaders read configuration, which logs)
// every caller gets null and writes to the built-in output instead of recursing into the construction.
std::shared_ptr<Logger> Current()
{
    Front& front = TheFront();
    {
        // Test and claim share one locked block, so two threads cannot both start building.
        std::lock_guard lock(front.mutex);
        if (front.logger || front.constructing) return front.logger;
        front.constructing = true;
    }
    // Built with the mutex released: a loader that logs re-enters Current, and locking a
    // std::mutex twice on one thread would hang.
    std::shared_ptr<Logger> built;
    try {
        built = std::make_shared<Logger>(FilteredLogger::LoggerOutputInitializer::CreateLoaders());
    } catch (...) {
        std::lock_guard lock(front.mutex);
        // Without this, a failed build would leave every later caller with null; now the next use
        // tries again.
        front.constructing = false;
        throw;
    }
    std::lock_guard lock(front.mutex);
    front.constructing = false;
    front.logger = built;
    return built;
}

void WriteToBuiltInOutput(Log::Severity severity, const Log::LogMessage& message, std::uint32_t priority)
{
    static FilteredLogger::Output::VantleOutput builtIn;
    message.WithText([&](std::string_view text) { builtIn.Log(text, priority, severity); });
}

} // namespace

void Log::Write(Severity severity, const LogMessage& message, std::uint32_t priority, const LogContext* context)
{
    // The local shared_ptr keeps the logger alive for this call even if another thread runs Reset
    // meanwhile.
    const auto logger = Current();
    if (!logger) {
        WriteToBuiltInOutput(severity, message, priority);
    } else if (context != nullptr) {
        logger->Log(message, priority, severity, *context);
    } else {
        logger->Log(message, priority, severity);
    }
}

bool Log::CanDisplayLog(Severity severity, std::source_location caller)
{
    return CanDisplayLog(DefaultPriority, severity, caller);
}

bool Log::CanDisplayLog(std::uint32_t priority, Severity severity, std::source_location caller)
{
    const auto logger = Current();
    FilteredLogger::CategoryList categories;
    return !logger || logger->CanDisplayLog(priority, severity, categories, caller);
}

bool Log::CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& config, Severity severity,
                        std::source_location caller)
{
    return CanDisplayLog(config, DefaultPriority, severity, caller);
}

bool Log::CanDisplayLog(const FilteredLogger::ILoggerOutputConfig& config, std::uint32_t priority, Severity severity,
                        std::source_location caller)
{
    const auto logger = Current();
    if (!logger) return true;
    FilteredLogger::CategoryList categories;
    // FindConfiguration gives null for a config not in force, which the logger answers with true.
    // The temporary Entry lives until the full expression ends, so the raw pointer stays valid.
    return logger->CanDisplayLog(logger->FindConfiguration(config).get(), priority, severity, categories, caller);
}

void Log::AddConfig(std::shared_ptr<FilteredLogger::ILoggerOutputConfig> config)
{
    if (const auto logger = Current()) logger->AddConfig(std::move(config));
}

void Log::RemoveConfig(const std::shared_ptr<FilteredLogger::ILoggerOutputConfig>& config)
{
    if (const auto logger = Current()) logger->RemoveConfig(config);
}

bool Log::AutogenerateCategories()
{
    const auto logger = Current();
    return logger && logger->AutogenerateCategories();
}

void Log::SetAutogenerateCategories(bool value)
{
    if (const auto logger = Current()) logger->SetAutogenerateCategories(value);
}

bool Log::IsCreated() { return !IsConstructing(); }

bool Log::IsConstructing()
{
    Front& front = TheFront();
    std::lock_guard lock(front.mutex);
    return front.constructing;
}

std::shared_ptr<FilteredLogger::Logger> Log::Logger() { return Current(); }

void Log::Reset()
{
    Front& front = TheFront();
    // Declared before the lock, so it is destroyed after the unlock. A logger destroyed under the
    // mutex would hang if anything in its teardown logged.
    std::shared_ptr<FilteredLogger::Logger> dropped;
    std::lock_guard lock(front.mutex);
    dropped = std::move(front.logger);
}

} // namespace Mirvalen
