/*
 * Reads files by exact relative path under the streaming-assets folder. The three methods start
 * with Resolve, which checks the path and joins it to the root. When it answers empty they stop
 * there, as the refusal has already been logged.
 */
#include "platform/resources/streaming_assets.h"

#include <filesystem>
#include <system_error>

#include "platform/resources/application.h"
#include "platform/resources/internal/read_file.h"

namespace Platform {
namespace {

// Opens the log messages of both the path check and the file readers, so the two name the file
// alike.
constexpr std::string_view what = "Streaming-assets file";

std::optional<std::filesystem::path> Resolve(std::string_view relativePath)
{
    // The check has to precede the join: appending an absolute path with "/" would replace the
    // root altogether.
    if (!Internal::CheckRelativePath(relativePath, what)) return std::nullopt;
    return Application::StreamingAssetsPath() / std::filesystem::path(relativePath);
}

} // namespace

bool StreamingAssets::Exists(std::string_view relativePath)
{
    const auto file = Resolve(relativePath);
    std::error_code error;
    // The error_code overload makes a failed lookup answer false instead of throwing. A folder
    // answers false as well.
    return file && std::filesystem::is_regular_file(*file, error);
}

std::optional<std::string> StreamingAssets::ReadText(std::string_view relativePath)
{
    const auto file = Resolve(relativePath);
    return file ? Internal::ReadFileText(*file, what) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> StreamingAssets::ReadBytes(std::string_view relativePath)
{
    const auto file = Resolve(relativePath);
    return file ? Internal::ReadFileBytes(*file, what) : std::nullopt;
}

} // namespace Platform
