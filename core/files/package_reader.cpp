/*
 * Turns package URLs into paths on disk and reads the files there. Exists, ReadAll and ReadLines
 * all go through Locate, which splits the URL, rejects paths that leave the package and picks the
 * root folder. That root comes from the mount table, or from the application's streaming assets
 * when the package is its data path. The table is shared by all callers, so each access to it
 * takes the mutex.
 */
#include "core/files/package_reader.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "core/files/internal/path_rules.h"
#include "core/logging/log.h"
#include "platform/resources/application.h"

namespace Mirvalen::Utility {

namespace {

constexpr std::string_view JarPrefix = "jar:file://";
constexpr std::string_view AssetsFolder = "assets";

std::mutex mountMutex;
// The transparent comparator lets Locate search with a string_view without building a string.
std::map<std::string, std::filesystem::path, std::less<>>& Mounts()
{
    static std::map<std::string, std::filesystem::path, std::less<>> mounts;
    return mounts;
}

// The file on disk that `url` names, or none when the URL is not a package URL of a known package.
std::optional<std::filesystem::path> Locate(std::string_view url)
{
    if (!url.starts_with(JarPrefix)) return std::nullopt;
    url.remove_prefix(JarPrefix.size());
    const auto bang = url.find("!/");
    if (bang == std::string_view::npos) return std::nullopt;
    const auto package = url.substr(0, bang);
    auto entry = url.substr(bang + 2);
    if (!entry.starts_with(AssetsFolder)) return std::nullopt;
    entry.remove_prefix(AssetsFolder.size());
    // The folder name must end here: "assets2/a" leaves "2/a" and is refused, while plain "assets"
    // leaves nothing and names the root folder.
    if (!entry.empty() && entry.front() != '/') return std::nullopt;
    while (entry.starts_with('/')) entry.remove_prefix(1);
    // Leading slashes are gone by now, which matters because joining an absolute path would
    // discard the folder.
    if (!Internal::StaysInsideRoot(entry)) {
        Log::Error("Refused package path \"" + std::string(url) + "\": it leaves the package.");
        return std::nullopt;
    }
    std::filesystem::path folder;
    {
        std::lock_guard lock(mountMutex);
        auto it = Mounts().find(package);
        // The path is copied under the lock, so a later UnmountAll cannot invalidate it.
        if (it != Mounts().end()) folder = it->second;
    }
    // Mounts are looked up first, so a folder mounted under the application's own data path takes
    // precedence over the streaming assets.
    if (folder.empty()) {
        if (package != Platform::Application::DataPath().string()) return std::nullopt;
        folder = Platform::Application::StreamingAssetsPath();
    }
    return entry.empty() ? folder : folder / std::filesystem::path(entry);
}

} // namespace

void PackageReader::Mount(std::string packagePath, std::filesystem::path folder)
{
    std::lock_guard lock(mountMutex);
    Mounts().insert_or_assign(std::move(packagePath), std::move(folder));
}

void PackageReader::UnmountAll()
{
    std::lock_guard lock(mountMutex);
    Mounts().clear();
}

bool PackageReader::Exists(std::string_view url)
{
    auto file = Locate(url);
    if (!file) return false;
    std::ifstream stream(*file, std::ios::binary);
    // Peeking at an empty file gives end of file, so it counts as missing here, although ReadAll
    // returns an empty vector for it.
    return stream && stream.peek() != std::ifstream::traits_type::eof();
}

std::optional<std::vector<std::uint8_t>> PackageReader::ReadAll(std::string_view url)
{
    auto file = Locate(url);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> PackageReader::ReadLines(std::string_view url)
{
    auto file = Locate(url);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string text;
    std::string line;
    // "a\r\nb" becomes "a\nb\n": the stream is binary, so the "\r" is still on the line and is
    // removed by hand.
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\n';
    }
    if (stream.bad()) return std::nullopt;
    return text;
}

} // namespace Mirvalen::Utility
