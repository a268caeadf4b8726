/*
 * Maps an extensionless resource path to a file on disk by listing the folder it points into and
 * comparing stems. Find does this for the resources folder first and then the packed one, stopping
 * at the first root that has a match. LoadText and LoadBytes pass the found file to the shared
 * readers, so they differ only in how the content is returned.
 */
#include "platform/resources/resources.h"

#include <algorithm>
#include <system_error>

#include "platform/log/engine_log.h"
#include "platform/resources/application.h"
#include "platform/resources/internal/read_file.h"

namespace Platform {

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath)
{
    if (!Internal::CheckRelativePath(resourcePath, "Resource")) return std::nullopt;
    const std::filesystem::path relative(resourcePath);
    const std::string name = relative.filename().string();
    // "Core/" has an empty last part and "Core/." has ".": both name a folder, so they count as
    // absent without a log entry.
    if (name.empty() || name == ".") return std::nullopt;
    const ApplicationDirectories directories = Application::Directories();
    for (const auto& root : {directories.resourcesPath, directories.packedResourcesPath}) {
        // An unset root would leave a relative folder, and the search would run in the process's
        // working directory.
        if (root.empty()) continue;
        const std::filesystem::path folder = root / relative.parent_path();
        std::vector<std::filesystem::path> matches;
        std::error_code error;
        // With the error_code overloads a missing folder sets the error and gives no entries
        // instead of throwing, so the search moves on to the next root.
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::filesystem::path& file = entry->path();
            // stem() removes one extension: "config.json" matches "config", but "config.json.meta"
            // has the stem "config.json" and does not.
            if (file.stem() == name && entry->is_regular_file(error)) matches.push_back(file);
        }
        // Matches are counted per root, so the same name in both folders is no conflict: the
        // resources folder wins. An ambiguity in the first root ends the search without trying the
        // second.
        if (matches.size() > 1) {
            // Directory order is unspecified, so sorting keeps the logged list the same from run
            // to run.
            std::sort(matches.begin(), matches.end());
            std::string names;
            for (const auto& match : matches) names += (names.empty() ? "" : ", ") + match.filename().string();
            EngineLog::Error("Resource '" + std::string(resourcePath) + "' is ambiguous: " + names);
            return std::nullopt;
        }
        if (!matches.empty()) return matches.front();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath)
{
    const auto file = Find(resourcePath);
    return file ? Internal::ReadFileText(*file, "Resource") : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view resourcePath)
{
    const auto file = Find(resourcePath);
    return file ? Internal::ReadFileBytes(*file, "Resource") : std::nullopt;
}

} // namespace Platform
