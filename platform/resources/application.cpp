/*
 * Keeps one process-wide set of directories behind a mutex, and a batch-mode flag in an atomic.
 * The first read fills the set from the user's environment unless SetDirectories has already
 * replaced it. Each path getter copies the whole set through Directories and picks one field, so a
 * caller that needs several matching paths should take a single Directories copy, since a set may
 * happen between two calls.
 */
#include "platform/resources/application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace Platform {
namespace {

constexpr const char* applicationFolder = "rovanta";

std::mutex directoriesMutex;
std::optional<ApplicationDirectories> current; // computed on first use, so a program that never sets them still works
std::atomic<bool> batchMode{false};

// The XDG base-directory rules ignore relative values, so only an absolute variable counts.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// Tries the XDG variable, then HOME, then the temporary folder. Only the last step adds
// `fallback`: data and cache share one base there and would otherwise land in the same folder,
// instead of /tmp/rovanta/data and /tmp/rovanta/cache.
std::filesystem::path UserFolder(const char* xdgVariable, const std::filesystem::path& underHome, const char* fallback)
{
    if (auto base = AbsoluteFromEnvironment(xdgVariable)) return *base / applicationFolder;
    if (auto home = AbsoluteFromEnvironment("HOME")) return *home / underHome / applicationFolder;
    std::error_code error;
    // The overload with an error code reports a failure instead of throwing.
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary = "/tmp";
    return temporary / applicationFolder / fallback;
}

// The caller must hold directoriesMutex, and may use the reference only while holding it.
// DefaultDirectories does not take the lock, so calling it here cannot deadlock.
ApplicationDirectories& CurrentLocked()
{
    if (!current) current = Application::DefaultDirectories("assets");
    return *current;
}

} // namespace

ApplicationDirectories Application::DefaultDirectories(const std::filesystem::path& assetsFolder)
{
    ApplicationDirectories directories;
    directories.dataPath = assetsFolder;
    directories.streamingAssetsPath = assetsFolder / "StreamingAssets";
    directories.resourcesPath = assetsFolder / "Resources";
    directories.persistentDataPath = UserFolder("XDG_DATA_HOME", ".local/share", "data");
    directories.temporaryCachePath = UserFolder("XDG_CACHE_HOME", ".cache", "cache");
    return directories;
}

ApplicationDirectories Application::Directories()
{
    std::lock_guard lock(directoriesMutex);
    return CurrentLocked();
}

void Application::SetDirectories(ApplicationDirectories directories)
{
    std::lock_guard lock(directoriesMutex);
    current = std::move(directories);
}

std::filesystem::path Application::DataPath() { return Directories().dataPath; }
std::filesystem::path Application::PersistentDataPath() { return Directories().persistentDataPath; }
std::filesystem::path Application::TemporaryCachePath() { return Directories().temporaryCachePath; }
std::filesystem::path Application::StreamingAssetsPath() { return Directories().streamingAssetsPath; }
std::filesystem::path Application::ResourcesPath() { return Directories().resourcesPath; }
std::filesystem::path Application::PackedResourcesPath() { return Directories().packedResourcesPath; }

// Relaxed order is enough because the flag stands alone: no other data is published through it.
bool Application::IsBatchMode() { return batchMode.load(std::memory_order_relaxed); }
void Application::SetBatchMode(bool value) { batchMode.store(value, std::memory_order_relaxed); }

} // namespace Platform
