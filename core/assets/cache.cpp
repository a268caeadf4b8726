/*
 * Reads, checks, moves and deletes cache entries, each made of a data file and a JSON side file
 * that share a base path. The side file holds the version and the data file's extension, so
 * ReadMetadata comes first in every lookup: without it the data file's name is unknown. An entry
 * counts as cached only if the side file parses and the data file exists. Paths are relative to
 * the persistent-data directory, and problems are logged or returned instead of thrown on.
 */
#include "core/assets/cache.h"

#include <filesystem>
#include <system_error>

#include "core/assets/assets_utility.h"
#include "core/files/file_utility.h"
#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "core/string_format.h"

namespace Mirvalen::Assets {

namespace fs = std::filesystem;
using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {

// The extension is appended, never swapped in: the base path "old/logo.png" gives
// "old/logo.png.meta".
std::string MetaPathOf(std::string_view basePath) { return std::string(basePath) + std::string(Cache::MetaExtension); }

// An empty result means the path could not be resolved; callers that delete test for it first.
std::string FullPath(std::string_view relativePath)
{
    return FileUtility::GetGlobalPathToFile(relativePath, TargetDirectory::PersistentDataPath).value_or(std::string());
}

bool Exists(std::string_view relativePath)
{
    return FileUtility::FileExists(relativePath, TargetDirectory::PersistentDataPath);
}

// `path` without the extension of its last segment.
std::string WithoutExtension(std::string_view path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "v1.2/logo" comes back unchanged while
    // "Temp/ad.png" becomes "Temp/ad".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(path);
    return std::string(path.substr(0, dot));
}

// The path in normal form without a trailing separator, so that folders compare equal however they were written.
fs::path Normal(const fs::path& path)
{
    fs::path normal = path.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

// An absent file counts as success, and so does a path that is not a regular file; folders are
// left alone. Only a failed removal is logged and gives false.
bool RemoveIfPresent(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return true;
    fs::remove(path, error);
    if (!error) return true;
    Log::WarningFormat("Error while deleting file '{0}', because of I/O Exception.", path);
    return false;
}

} // namespace

Cache::MetadataResult Cache::ReadMetadata(std::string_view basePath)
{
    MetadataResult result;
    const std::string metaPath = MetaPathOf(basePath);
    if (!Exists(metaPath)) return result;
    // Set ahead of the attempt so that a text that is no JSON object, or one that makes the parser
    // throw, already carries the right state. Only the refused and the successful paths replace
    // it.
    result.state = MetadataState::Unreadable;
    const auto text = FileUtility::ReadTextFile(metaPath, TargetDirectory::PersistentDataPath);
    // The file was found a moment ago, so failing to get its text is reported as denied access,
    // not as a missing entry.
    if (!text) {
        result.state = MetadataState::Refused;
        result.error = "Access to the path '" + FullPath(metaPath) + "' is denied.";
        return result;
    }
    try {
        auto read = Serialization::Json::DeserializeFromString<AssetMetadata>(*text);
        if (!read) {
            result.error = "The side file is not a JSON object.";
            return result;
        }
        result.metadata = std::move(*read);
        result.state = MetadataState::Read;
    } catch (const std::exception& error) {
        // A side file cut short by a crash or written by hand: not cached, never a failure of the caller.
        result.error = error.what();
    }
    return result;
}

bool Cache::WriteMetadata(std::string_view basePath, const AssetMetadata& metadata)
{
    return FileUtility::WriteTextFile(MetaPathOf(basePath), Serialization::Json::SerializeToString(metadata),
                                      TargetDirectory::PersistentDataPath);
}

// Any version will do here, and the reason for a failed read is dropped; use
// IsCachedVersionUpToDate when the version matters.
std::optional<std::string> Cache::GetStoredFilePath(std::string_view basePath)
{
    const auto read = ReadMetadata(basePath);
    if (read.state != MetadataState::Read) return std::nullopt;
    std::string dataPath = std::string(basePath) + read.metadata.fileExtension;
    if (!Exists(dataPath)) return std::nullopt;
    return dataPath;
}

bool Cache::IsCachedVersionUpToDate(std::string_view basePath, std::uint32_t requiredVersion)
{
    const auto read = ReadMetadata(basePath);
    // A missing side file is the normal case of something not cached yet, so it gives no warning,
    // unlike one that exists but cannot be used.
    if (read.state == MetadataState::Missing) return false;
    if (read.state == MetadataState::Refused || read.state == MetadataState::Unreadable) {
        Log::WarningFormat("Checking version of file {0}, but it does not exist!", std::string(basePath));
        return false;
    }
    if (!Exists(std::string(basePath) + read.metadata.fileExtension)) return false;
    if (read.metadata.fileVersion > requiredVersion) {
        Log::WarningFormat("Cached resource '{0}' version is higher than required. It can cause unexpected error in "
                           "future updates.",
                           std::string(basePath));
    }
    // With 3 required, a stored 2 is outdated, 3 is current, and 4 is current too but has been
    // warned about above.
    return read.metadata.fileVersion >= requiredVersion;
}

// The result has three forms: true with a path for a usable file, false with a path for an
// outdated file that still exists, and an empty result when nothing is cached. Callers can thus
// tell an old copy from none.
Cache::UrlLookup Cache::GetCachedFilePathForUrl(std::string_view url, std::uint32_t version)
{
    const std::string basePath = AssetsUtility::GetTemporaryFileBasePath(url);
    const auto read = ReadMetadata(basePath);
    if (read.state == MetadataState::Refused) {
        Log::ErrorFormat("{0}: {1} for url `{2}` during cache retrieval.", "UnauthorizedAccessException", read.error,
                         std::string(url));
    } else if (read.state == MetadataState::Unreadable) {
        Log::WarningFormat("The side file of the cached file for url `{0}` cannot be read ({1}); it counts as not "
                           "cached.",
                           std::string(url), read.error);
    }
    if (read.state != MetadataState::Read) return {};
    std::string dataPath = basePath + read.metadata.fileExtension;
    if (!Exists(dataPath)) return {};
    if (read.metadata.fileVersion < version) return {false, std::move(dataPath)};
    if (read.metadata.fileVersion > version) {
        Log::WarningFormat("Cached resource for URL '{0}' version is higher than required. It can cause unexpected "
                           "error in future updates.",
                           std::string(url));
    }
    return {true, std::move(dataPath)};
}

// `path` may be a base path or the data file itself. For "AssetBundles/kept.png" there is no
// "kept.png.meta", so the side file is looked for as "AssetBundles/kept.meta".
void Cache::DeleteFile(std::string_view path, bool deleteEmptyParentDirectories)
{
    const std::string full = FullPath(path);
    if (full.empty()) return;
    const std::string ownMeta = FullPath(MetaPathOf(path));
    std::error_code error;
    // The side file goes before the data: if the work stops in between, the data left behind has
    // no side file and counts as not cached.
    if (fs::is_regular_file(ownMeta, error)) {
        RemoveIfPresent(ownMeta);
    } else {
        RemoveIfPresent(FullPath(MetaPathOf(WithoutExtension(path))));
    }
    RemoveIfPresent(full);
    if (deleteEmptyParentDirectories) DeleteEmptyParentDirectories(path);
}

void Cache::DeleteEmptyParentDirectories(std::string_view path)
{
    const std::string full = FullPath(path);
    if (full.empty()) return;
    std::error_code error;
    const fs::path root = Normal(FullPath(""));
    // Climbs from the containing folder towards the persistent-data root, which itself is never
    // removed. The has_relative_path test ends the walk at the file system's root, whose parent is
    // itself and would otherwise loop forever.
    for (fs::path folder = Normal(fs::path(full).parent_path());
         folder != root && folder.has_relative_path() && folder.native().starts_with(root.native());
         folder = folder.parent_path()) {
        // The first folder that still holds something ends the walk, since its parents cannot be
        // empty either. After the last file of "AssetBundles/gone" is deleted, "gone" goes, while
        // "AssetBundles" stays as long as it has other entries.
        if (!fs::is_directory(folder, error) || !fs::is_empty(folder, error)) break;
        fs::remove(folder, error);
        if (error) break;
    }
}

bool Cache::MoveEntry(std::string_view fromBasePath, std::string_view toBasePath)
{
    const auto read = ReadMetadata(fromBasePath);
    if (read.state != MetadataState::Read) return false;
    // The extension is carried over unchanged because the side file moves as it is and still names
    // it; a different one at the target would make the data unfindable.
    const std::string& extension = read.metadata.fileExtension;
    const std::string fromData = std::string(fromBasePath) + extension;
    const std::string toData = std::string(toBasePath) + extension;
    if (!Exists(fromData)) return false;
    // The data moves first, so a failure here leaves the old entry whole and nothing needs
    // undoing.
    if (!FileUtility::MoveFile(fromData, toData, TargetDirectory::PersistentDataPath)) return false;
    if (FileUtility::MoveFile(MetaPathOf(fromBasePath), MetaPathOf(toBasePath), TargetDirectory::PersistentDataPath)) {
        return true;
    }
    // Without its side file the moved data would be an orphan: put it back.
    FileUtility::MoveFile(toData, fromData, TargetDirectory::PersistentDataPath);
    // The outcome of putting the data back is not checked; the caller learns only that the entry
    // was not moved.
    return false;
}

} // namespace Mirvalen::Assets
