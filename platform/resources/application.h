// Application: the directories the game reads and writes (data, persistent data, temporary cache, streaming assets,
// resources) and the batch-mode flag, as the engine reports them to the framework.
//
//   Platform::Application::SetDirectories(Platform::Application::DefaultDirectories("assets"));
//   auto patch = Platform::Application::PersistentDataPath() / "lastPatch.json";
//   bool headless = Platform::Application::IsBatchMode();
//
// Until the application sets them, the directories are DefaultDirectories("assets") relative to the working directory.
// Tests point them at a fresh temporary folder (Testing::TemporaryDirectory). Setting them does not create the
// folders; whoever writes into a folder creates it. Getters and setters are safe from any thread; the getters return
// copies.
#pragma once

#include <filesystem>

namespace Platform {

struct ApplicationDirectories {
    std::filesystem::path dataPath;            // the game's content: the assets folder
    std::filesystem::path persistentDataPath;  // per-user data that survives updates: saves, patches, downloads
    std::filesystem::path temporaryCachePath;  // per-user data the system may discard
    std::filesystem::path streamingAssetsPath; // files shipped with the game and read by relative path
    std::filesystem::path resourcesPath;       // root of resource paths ("Core/config")
    std::filesystem::path packedResourcesPath; // resources the build packs ("Core/compressed_config"); may be empty
};

class Application {
public:
    static std::filesystem::path DataPath();
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path TemporaryCachePath();
    static std::filesystem::path StreamingAssetsPath();
    static std::filesystem::path ResourcesPath();
    static std::filesystem::path PackedResourcesPath();

    static ApplicationDirectories Directories();
    static void SetDirectories(ApplicationDirectories directories);

    // The desktop layout: data = `assetsFolder`, streaming assets = its "StreamingAssets", resources = its
    // "Resources", no packed resources (the application names the build's); persistent data = $XDG_DATA_HOME/rovanta, else ~/.local/share/rovanta; cache = $XDG_CACHE_HOME/rovanta,
    // else ~/.cache/rovanta. Without a usable home (a bare CI container) both fall back to the system's temporary folder.
    static ApplicationDirectories DefaultDirectories(const std::filesystem::path& assetsFolder);

    // Whether the game runs without a display (tests, CI, servers). False until set.
    static bool IsBatchMode();
    static void SetBatchMode(bool batchMode);
};

} // namespace Platform
