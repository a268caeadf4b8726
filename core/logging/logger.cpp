/*
 * Filters log messages and fans them out to outputs. Write takes an immutable State snapshot, asks
 * Decide about each entry and hands the text to the outputs of those that show it. AddConfig and
 * RemoveConfig work on a copy of the entry list and Publish it as a new State, so writers need not
 * wait while a config is processed. Process turns a config into an entry, reading its settings
 * once. The built-in entry is made first and stands in whenever no other config replaces it.
 */
#include "core/logging/logger.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <utility>

namespace Mirvalen::FilteredLogger {
namespace {

// "Mirvalen::Game::FancyConfig" -> "Mirvalen.Game.FancyConfig", the dotted form configurations are known by.
std::string DottedTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Copied before the free below, since __cxa_demangle returns a malloc'd buffer. If demangling
    // fails, the raw type name is used.
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name.compare(at, 2, "::") == 0) {
            dotted += '.';
            // With the loop's own increment this steps over both colons.
            ++at;
        } else {
            dotted += name[at];
        }
    }
    return dotted;
}

// The dynamic type of an object: taken by reference, so that no dereference is evaluated inside typeid.
template <typename T>
std::string DottedTypeName(const T& object)
{
    // typeid yields a type_info, for which the non-template overload is preferred, so this does
    // not call itself.
    return DottedTypeName(typeid(object));
}

// "Mirvalen" has depth 1, "Mirvalen.Assets" depth 2.
std::size_t Depth(const std::string& category) { return 1 + std::count(category.begin(), category.end(), '.'); }

// Deepest first and one entry per text; the texts met more than once go to `duplicates`, in order of first sight.
std::vector<CategoryConfig> SortCategories(std::vector<CategoryConfig> categories, std::vector<std::string>& duplicates)
{
    // Stable, so of two entries with the same text the one listed first in the config is kept. For
    // example A, A.B, A sorts to A.B, A, A; the result is A.B, A with A reported as duplicate.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const CategoryConfig& a, const CategoryConfig& b) {
                         return Depth(a.category) > Depth(b.category);
                     });
    std::vector<CategoryConfig> unique;
    for (auto& category : categories) {
        const auto same = [&](const CategoryConfig& kept) { return kept.category == category.category; };
        if (std::none_of(unique.begin(), unique.end(), same)) {
            unique.push_back(std::move(category));
        } else if (std::find(duplicates.begin(), duplicates.end(), category.category) == duplicates.end()) {
            duplicates.push_back(category.category);
        }
    }
    return unique;
}

} // namespace

Logger::Logger(std::vector<std::shared_ptr<ILoggerOutputConfigLoader>> configLoaders)
    : state(std::make_shared<const State>()), loaders(std::move(configLoaders))
{
    // Must be set before the first Publish, which falls back to it as the default configuration.
    builtInOutputConfiguration = Process(std::make_shared<DefaultOutputConfig>(), *state);
    Publish({builtInOutputConfiguration});

    if (loaders.empty()) {
        SetAutogenerateCategories(true);
        return;
    }
    bool autogenerate = false;
    for (const auto& loader : loaders) {
        // Subscribed before Load, so a change raised during loading is handled too. The handler
        // captures this, so a subscription must not outlive the logger.
        loaderSubscriptions.emplace_back(
            loader->LoggerOutputConfigChangedFrom(),
            [this](std::shared_ptr<ILoggerOutputConfig> newConfig, std::shared_ptr<ILoggerOutputConfig> oldConfig) {
                OnConfigChanged(newConfig, oldConfig);
            });
        if (auto config = loader->Load()) {
            AddConfig(std::move(config));
            // Only loaders that returned a config have a say here, and one yes is enough.
            autogenerate = autogenerate || loader->AutogenerateCategories();
        }
    }
    SetAutogenerateCategories(autogenerate);
}

Logger::~Logger() = default;

std::shared_ptr<const Logger::State> Logger::Snapshot() const
{
    // The lock covers just the pointer copy. A published State is not modified again, so the
    // caller can walk it unlocked while a newer one is put in place.
    std::lock_guard lock(stateMutex);
    return state;
}

// Replaces the whole list without merging. After construction, callers hold changeMutex from their
// Snapshot up to this call, or one change could overwrite another.
void Logger::Publish(std::vector<Entry> configurations)
{
    auto next = std::make_shared<State>();
    const auto replacing = std::find_if(configurations.begin(), configurations.end(),
                                        [](const Entry& entry) { return entry->disableBuiltInOutput; });
    // The first entry that disables the built-in output becomes the default. This has to come
    // before the move below, which empties the vector whose end() is compared.
    next->defaultConfiguration = replacing != configurations.end() ? *replacing : builtInOutputConfiguration;
    next->configurations = std::move(configurations);
    std::lock_guard lock(stateMutex);
    state = std::move(next);
}

void Logger::Log(const LogMessage& message, std::uint32_t priority, Severity severity)
{
    Write(message, priority, severity, nullptr);
}

void Logger::Log(const LogMessage& message, std::uint32_t priority, Severity severity, LogContext context)
{
    Write(message, priority, severity, &context);
}

void Logger::Write(const LogMessage& message, std::uint32_t priority, Severity severity, const LogContext* context)
{
    const auto current = Snapshot();
    // Shared by all entries in the loop, so the caller's categories are worked out at most once
    // per message, and not at all if no entry needs them.
    MessageCategories categories{nullptr, false, &message.Caller()};
    for (const Entry& entry : current->configurations) {
        if (!Decide(*entry, priority, severity, categories)) continue;
        // Runs for each entry that shows the message: two such entries mean two writes, and a
        // builder runs twice.
        message.WithText([&](std::string_view text) {
            if (context != nullptr) entry->output->Log(text, priority, severity, *context);
            else entry->output->Log(text, priority, severity);
        });
    }
}

bool Logger::Decide(const OutputConfiguration& entry, std::uint32_t priority, Severity severity,
                    MessageCategories& categories) const
{
    // Cheapest test first: a message rejected by severity, or an entry without category rules,
    // never needs the caller's categories.
    if (!Shares(severity, entry.typeFilter)) return false;
    if (entry.sortedCategories.empty()) return true;
    if (!categories.known) {
        if (AutogenerateCategories() && categories.caller != nullptr) {
            categories.list = CallerCategories::Of(*categories.caller);
        }
        // Set even when no list was produced, so later entries do not try again.
        categories.known = true;
    }
    // A message without categories cannot match a rule, so the type filter alone has decided.
    if (!categories.list || categories.list->empty()) return true;
    const auto& names = *categories.list;
    for (const CategoryConfig& category : entry.sortedCategories) {
        if (std::find(names.begin(), names.end(), category.category) == names.end()) continue;
        // Rules are sorted deepest first and the first match decides alone. With minimum priority
        // 2 for Mirvalen.Assets and 0 for Mirvalen, a priority 1 message from
        // Mirvalen.Assets.AssetsService is hidden, although the Mirvalen rule would let it
        // through.
        return Shares(severity, category.logTypeFilter) && priority >= category.minimumPriority;
    }
    return true;
}

bool Logger::CanDisplayLog(std::uint32_t priority, Severity severity, CategoryList& categories,
                           const std::source_location& caller) const
{
    return CanDisplayLog(DefaultOutputConfiguration().get(), priority, severity, categories, caller);
}

bool Logger::CanDisplayLog(const OutputConfiguration* entry, std::uint32_t priority, Severity severity,
                           CategoryList& categories, const std::source_location& caller) const
{
    if (entry == nullptr) return true;
    // A non-null list from the caller is taken as already known. Otherwise Decide may fill it, and
    // it is handed back below so that a further query can reuse it.
    MessageCategories message{categories, categories != nullptr, &caller};
    const bool shown = Decide(*entry, priority, severity, message);
    categories = message.list;
    return shown;
}

Logger::Entry Logger::FindConfiguration(const ILoggerOutputConfig& config) const
{
    const auto current = Snapshot();
    for (const Entry& entry : current->configurations) {
        // Matched by address: an equal but separate config object is not found.
        if (entry->config.get() == &config) return entry;
    }
    return nullptr;
}

Logger::Entry Logger::DefaultOutputConfiguration() const { return Snapshot()->defaultConfiguration; }

std::vector<Logger::Entry> Logger::OutputConfigurations() const { return Snapshot()->configurations; }

// Returns an entry that is not yet in force, or null if the config is already loaded or has no
// usable output. The caller publishes it.
Logger::Entry Logger::Process(const std::shared_ptr<ILoggerOutputConfig>& config, const State& current)
{
    const auto already = [&](const Entry& entry) { return entry->config == config; };
    if (std::any_of(current.configurations.begin(), current.configurations.end(), already)) {
        // This is the member Log, which writes through the entries now in force. It works while
        // the logger is still being constructed, when the Log front would hand out null.
        Log("You are trying to load already loaded config.", DefaultPriority, Severity::Warning);
        return nullptr;
    }

    auto entry = std::make_shared<OutputConfiguration>();
    entry->config = config;
    entry->outputProviderType = config->OutputProviderType();
    entry->typeFilter = config->TypeFilter();
    entry->disableBuiltInOutput = config->DisableBuiltInOutput();

    for (const Entry& other : current.configurations) {
        if (other->outputProviderType == entry->outputProviderType) {
            // Configs naming the same output type share one output object; a new one is created
            // only for a type not yet in force.
            entry->output = other->output;
            break;
        }
    }
    if (!entry->output && entry->outputProviderType.create) entry->output = entry->outputProviderType.create();
    if (!entry->output) {
        // Taking such a configuration in would switch the built-in output off and lose every message.
        Log("Output config '" + DottedTypeName(*config) + "' names the output class '" +
                entry->outputProviderType.fullName + "', which cannot be created. The config is not loaded.",
            DefaultPriority, Severity::Warning);
        return nullptr;
    }

    // Without categories the list stays empty, which Decide reads as no category filtering.
    if (auto categories = config->Categories()) {
        std::vector<std::string> duplicates;
        entry->sortedCategories = SortCategories(std::move(*categories), duplicates);
        if (!duplicates.empty()) {
            std::string warning =
                "Output config '" + DottedTypeName(*config) + "' contains duplicate categories:\n";
            for (const auto& duplicate : duplicates) warning += duplicate + "\n";
            warning += "First found category will be used and duplicates will be removed. "
                       "Remove duplicates from config to get rid of this warning.";
            Log(warning, DefaultPriority, Severity::Warning);
        }
    }
    return entry;
}

void Logger::AddConfig(std::shared_ptr<ILoggerOutputConfig> config)
{
    if (!config) return;
    // Held from the snapshot to Publish, so concurrent changes cannot lose each other's entries.
    // Writers use stateMutex and are not held up by it.
    std::lock_guard lock(changeMutex);
    const auto current = Snapshot();
    Entry entry = Process(config, *current);
    if (!entry) return;
    std::vector<Entry> next = current->configurations;
    // Does nothing if an earlier config has already displaced the built-in entry.
    if (entry->disableBuiltInOutput) std::erase(next, builtInOutputConfiguration);
    next.push_back(std::move(entry));
    Publish(std::move(next));
}

void Logger::RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config)
{
    if (!config) return;
    std::lock_guard lock(changeMutex);
    const auto current = Snapshot();
    std::vector<Entry> next = current->configurations;
    const auto found =
        std::find_if(next.begin(), next.end(), [&](const Entry& entry) { return entry->config == config; });
    if (found == next.end()) return;
    // Read before the erase, which invalidates found.
    const bool wasReplacingBuiltIn = (*found)->disableBuiltInOutput;
    next.erase(found);
    const bool anotherReplaces =
        std::any_of(next.begin(), next.end(), [](const Entry& entry) { return entry->disableBuiltInOutput; });
    // The built-in entry returns only when the last config replacing it leaves. If A and B both
    // replace it, removing A changes nothing for it and removing B brings it back.
    if (wasReplacingBuiltIn && !anotherReplaces) next.push_back(builtInOutputConfiguration);
    Publish(std::move(next));
}

void Logger::OnConfigChanged(const std::shared_ptr<ILoggerOutputConfig>& newConfig,
                             const std::shared_ptr<ILoggerOutputConfig>& oldConfig)
{
    // Old before new: if a loader reports the same object as both, adding first would be refused
    // as already loaded, and the removal would then leave it out altogether.
    if (oldConfig) RemoveConfig(oldConfig);
    if (newConfig) AddConfig(newConfig);
    bool autogenerate = false;
    // Recomputed over all loaders, since the change may have altered the answer of the one that
    // raised it.
    for (const auto& loader : loaders) autogenerate = autogenerate || loader->AutogenerateCategories();
    SetAutogenerateCategories(autogenerate);
}

} // namespace Mirvalen::FilteredLogger
