/*
 * Keeps one process-wide list of loader factories and turns it into loader instances on request.
 * Registration appends under a mutex; creation copies the list under that mutex and runs the copy
 * after releasing it, so a factory registered meanwhile waits for the next call.
 */
#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "core/logging/logger_output_config_loader.h"

namespace Mirvalen::FilteredLogger {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<LoggerOutputInitializer::LoaderFactory> factories;
    // Holds names from the named overload only, so its positions do not line up with those in
    // factories.
    std::vector<std::string> names;
};

// Built on the first call, so registration works even from another file's static initialisation.
Registry& Loaders()
{
    static Registry registry;
    return registry;
}

} // namespace

void LoggerOutputInitializer::RegisterLoader(LoaderFactory factory)
{
    if (!factory) return;
    auto& registry = Loaders();
    std::lock_guard lock(registry.mutex);
    registry.factories.push_back(std::move(factory));
}

void LoggerOutputInitializer::RegisterLoader(std::string name, LoaderFactory factory)
{
    if (!factory) return;
    auto& registry = Loaders();
    std::lock_guard lock(registry.mutex);
    if (std::find(registry.names.begin(), registry.names.end(), name) != registry.names.end()) return;
    registry.names.push_back(std::move(name));
    registry.factories.push_back(std::move(factory));
}

void LoggerOutputInitializer::ClearLoaders()
{
    auto& registry = Loaders();
    std::lock_guard lock(registry.mutex);
    registry.factories.clear();
    // Names go too, or a later registration under a cleared name would be ignored.
    registry.names.clear();
}

std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> LoggerOutputInitializer::CreateLoaders()
{
    std::vector<LoaderFactory> factories;
    {
        auto& registry = Loaders();
        std::lock_guard lock(registry.mutex);
        factories = registry.factories;
    }
    // Created outside the lock: a loader's constructor may log, and logging may build the logger.
    std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> loaders;
    for (const auto& factory : factories) {
        if (auto loader = factory()) loaders.push_back(std::move(loader));
    }
    return loaders;
}

} // namespace Mirvalen::FilteredLogger
