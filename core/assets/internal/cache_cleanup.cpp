/*
 * Clears the cache in two passes over files listed from disk, the resources folder first and the
 * temporary folder second. The first pass goes by side files: it turns each one back into a base
 * path and deletes the entry when no configured variant uses that path. The second goes by data
 * files and judges them by age alone, against the time handed in by the caller. Both leave the
 * deleting to Cache::DeleteFile, which takes the side file along with the data.
 */
#include "core/assets/internal/cache_cleanup.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/assets/assets_utility.h"
#include "core/assets/cache.h"
#include "core/assets/internal/last_access.h"
#include "core/files/file_utility.h"
#include "core/logging/log.h"

namespace Mirvalen::Assets::Internal {

namespace {

namespace fs = std::filesystem;
using Utility::FileUtility;
using Utility::TargetDirectory;

// Every regular file under the persistent-data folder `relativeFolder`, as paths relative to the persistent-data
// directory. A folder that cannot be listed gives what could be listed.
std::vector<std::string> FilesUnder(std::string_view relativeFolder)
{
    // The whole list is gathered before anything is deleted, so removals and emptied folders
    // cannot disturb the directory walk.
    std::vector<std::string> files;
    const auto root = FileUtility::GetGlobalPathToFile("", TargetDirectory::PersistentDataPath);
    const auto folder = FileUtility::GetGlobalPathToFile(relativeFolder, TargetDirectory::PersistentDataPath);
    if (!root || !folder) return files;
    std::error_code error;
    if (!fs::is_directory(*folder, error)) return files;
    fs::recursive_directory_iterator it(*folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Has its own error code, so one entry that cannot be examined is passed over without
        // ending the walk.
        std::error_code kind;
        if (it->is_regular_file(kind)) files.push_back(it->path().lexically_relative(*root).generic_string());
    }
    if (error) Log::WarningFormat("Could not list every cached file under \"{0}\": {1}", *folder, error.message());
    return files;
}

bool IsSideFile(std::string_view path) { return path.ends_with(Cache::MetaExtension); }

// The base paths that configured resources use: the cache path of every variant and the older-layout path it may
// still have to be moved from.
std::set<std::string> ConfiguredEntries(const AssetsConfigNode& node)
{
    std::set<std::string> entries;
    for (const AssetsResource& resource : node.resources) {
        for (const AssetsResourceVariant* variant : resource.GetVariants()) {
            entries.insert(AssetsUtility::GetVariantCachePath(resource.identifier, variant->identifier));
            if (AssetsUtility::IsSafeRelativePath(variant->serverRelativePath)) {
                entries.insert(AssetsUtility::GetFilePathInCache(variant->serverRelativePath));
            }
        }
    }
    return entries;
}

void RemoveUndefinedResources(const AssetsConfigNode& node)
{
    const auto configured = ConfiguredEntries(node);
    for (const std::string& sideFile : FilesUnder(AssetsUtility::ResourcesRelativePath)) {
        if (!IsSideFile(sideFile)) continue;
        // A side file "AssetBundles/logo.meta" has 22 characters; without the last 5 it gives the
        // base path "AssetBundles/logo". A stored extension ".png" then makes the entry
        // "AssetBundles/logo.png".
        const std::string basePath = sideFile.substr(0, sideFile.size() - Cache::MetaExtension.size());
        // Read before the configured check, so a damaged side file is reported even when its entry
        // is configured and stays.
        const auto read = Cache::ReadMetadata(basePath);
        if (read.state == Cache::MetadataState::Refused || read.state == Cache::MetadataState::Unreadable) {
            Log::WarningFormat("The side file of cached \"{0}\" cannot be read ({1}); the entry counts as not cached.",
                               basePath, read.error);
        }
        if (configured.contains(basePath)) continue;
        // An unreadable side file names no extension: the entry goes by its base path.
        const std::string entry = basePath + read.metadata.fileExtension;
        Cache::DeleteFile(entry, true);
        Log::InfoFormat("Removed undefined assets resource from the cache: {0}", entry);
    }
}

void RemoveUnusedTemporaryFiles(const AssetsConfigNode& node, std::chrono::system_clock::time_point now)
{
    const auto retention = node.TemporaryResourcesRetentionTime();
    const auto root = FileUtility::GetGlobalPathToFile("", TargetDirectory::PersistentDataPath);
    if (!root) return;
    for (const std::string& file : FilesUnder(AssetsUtility::TemporaryFilesRelativePath)) {
        if (IsSideFile(file)) continue;
        const auto lastAccess = LastAccessTime(fs::path(*root) / file);
        // A file whose access time is unknown is kept, and so is one exactly as old as the
        // retention time: with seven days, deletion starts just past seven. A time in the future
        // gives a negative age and keeps the file too.
        if (!lastAccess || now - *lastAccess <= retention) continue;
        Cache::DeleteFile(file, false);
        Log::InfoFormat("Removed unused assets temporary file from the cache: {0}", file);
    }
}

} // namespace

void ClearCache(const AssetsConfigNode& node, std::chrono::system_clock::time_point now)
{
    RemoveUndefinedResources(node);
    RemoveUnusedTemporaryFiles(node, now);
}

} // namespace Mirvalen::Assets::Internal
