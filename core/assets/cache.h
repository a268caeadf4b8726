// Cache: the files of the assets service under the persistent-data directory and their side files. A cached entry is
// named by its base path ("AssetBundles/logo/hd", "Temp/ad_123"); its side file is the base path + ".meta" and its data
// file the base path + the side file's fileExtension, so an entry whose content type gave it an extension is found,
// checked and removed by the same name as one without.
//
//   // given: void Download();
//   if (!Cache::IsCachedVersionUpToDate("AssetBundles/logo", 2)) Download();
//   auto stored = Cache::GetStoredFilePath("AssetBundles/logo");   // "AssetBundles/logo.png"
//   Cache::DeleteFile("AssetBundles/logo.png", true);              // data, side file, emptied folders
//
// Paths are relative to the persistent-data directory; callers check them first (AssetsUtility::IsSafeRelativePath).
// Reading problems count as "not cached". Safe from any thread for different entries; the service uses it from the
// main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/assets/asset_metadata.h"

namespace Mirvalen::Assets {

class Cache {
public:
    static constexpr std::string_view MetaExtension = ".meta";

    // Unreadable: the side file exists but the system refused to read it (Refused) or it is not a side file.
    enum class MetadataState { Missing, Refused, Unreadable, Read };
    struct MetadataResult {
        MetadataState state = MetadataState::Missing;
        AssetMetadata metadata;
        std::string error;  // why an existing side file could not be read
    };

    // The side file of the entry at `basePath`.
    static MetadataResult ReadMetadata(std::string_view basePath);
    // Writes it atomically; answers whether it is in place.
    static bool WriteMetadata(std::string_view basePath, const AssetMetadata& metadata);
    // The data file of the entry (base path + stored extension) when both it and its side file exist.
    static std::optional<std::string> GetStoredFilePath(std::string_view basePath);

    // Whether the entry's data and side file exist and its stored version is at least `requiredVersion`. An
    // unreadable side file logs "Checking version of file {0}, but it does not exist!" and answers false; a version
    // above the required one logs a warning and still counts.
    static bool IsCachedVersionUpToDate(std::string_view basePath, std::uint32_t requiredVersion);

    struct UrlLookup {
        bool upToDate = false;
        // The stored data file, when there is one (also when it is outdated).
        std::optional<std::string> path;
    };
    // The temporary entry of `url`: current when its stored version is at least `version`.
    static UrlLookup GetCachedFilePathForUrl(std::string_view url, std::uint32_t version);

    // Deletes the side file (`path` + ".meta", else the one named after `path` without its extension) and the data
    // file at `path`; an input/output error only warns. Then, when asked, removes each folder from the file's up to
    // (not including) the persistent-data directory while it is empty.
    static void DeleteFile(std::string_view path, bool deleteEmptyParentDirectories);
    // Removes each folder from the one holding `path` up to (not including) the persistent-data directory while it is
    // empty.
    static void DeleteEmptyParentDirectories(std::string_view path);
    // Moves the entry at `fromBasePath` (data and side file, both present) to `toBasePath`, whose files must be free.
    static bool MoveEntry(std::string_view fromBasePath, std::string_view toBasePath);
};

} // namespace Mirvalen::Assets
