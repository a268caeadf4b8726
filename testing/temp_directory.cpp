/*
 * Creates a uniquely named folder, points the application's process-wide directories into it and
 * sets the current settings store aside. The destructor puts the store and directories back before
 * deleting the folder.
 */
#include "testing/temp_directory.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace Testing {

TemporaryDirectory::TemporaryDirectory()
    : previous(Platform::Application::Directories())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rovanta-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `root` can be taken from `pattern` only
    // afterwards. A failure here leaves the application directories untouched.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    root = pattern;

    UseLayout(root);
    // Comes after UseLayout, so that a store opened from now on finds the new paths.
    previousSettings = Platform::StoredSettings::Install(nullptr);
}

void TemporaryDirectory::UseLayout(const std::filesystem::path& root)
{
    Platform::ApplicationDirectories directories;
    directories.dataPath = root / "data";
    directories.resourcesPath = directories.dataPath / "Resources";
    directories.streamingAssetsPath = directories.dataPath / "StreamingAssets";
    directories.persistentDataPath = root / "persistent";
    directories.temporaryCachePath = root / "cache";
    // "data" needs no entry of its own, because create_directories makes it as the parent of
    // "Resources".
    for (const auto& folder : {directories.resourcesPath, directories.streamingAssetsPath,
                               directories.persistentDataPath, directories.temporaryCachePath}) {
        std::filesystem::create_directories(folder);
    }
    Platform::Application::SetDirectories(directories);
}

TemporaryDirectory::~TemporaryDirectory()
{
    Platform::StoredSettings::Install(std::move(previousSettings)); // closes this test's store before its folder goes
    Platform::Application::SetDirectories(previous);
    std::error_code ignored; // a test that left a file locked or read-only must not turn its teardown into a crash
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path TemporaryDirectory::Write(const std::filesystem::path& file, std::string_view content) const
{
    // An absolute path is used unchanged; if it lies outside `root`, the destructor does not
    // remove the file.
    const std::filesystem::path path = file.is_absolute() ? file : root / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing pushes buffered bytes out now, so a failed open or write is reported here rather
    // than lost when the stream closes.
    if (!stream.flush()) throw std::runtime_error("cannot write " + path.string());
    return path;
}

} // namespace Testing
