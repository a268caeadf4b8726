// TemporaryDirectory: a fresh folder for one test, with the application directories pointed into it while it lives.
//
//   Testing::TemporaryDirectory directory;  // data, persistent data, cache, streaming assets and resources inside it
//   directory.Write(Platform::Application::ResourcesPath() / "Core/config.json", "{}");
//   // ... on destruction the previous directories come back and the folder is removed with everything in it.
//
// Layout under Root(): "data" (data path), "data/Resources", "data/StreamingAssets", "persistent", "cache"; every
// folder exists from the start. The current stored settings are set aside too, so StoredSettings::Current() opens an
// empty store inside the folder; the previous store comes back afterwards. Use one per test, from the test's thread;
// instances nest (the inner one restores the outer one's directories and store).
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"

namespace Testing {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Root() const { return root; }
    // Points the application directories at this layout under `root`, creating the folders: how another process
    // works in a TemporaryDirectory's Root(). Nothing is restored afterwards.
    static void UseLayout(const std::filesystem::path& root);

    // Writes `content` to `file` (absolute, or relative to Root()), creating missing parent folders; returns the path.
    std::filesystem::path Write(const std::filesystem::path& file, std::string_view content) const;

private:
    std::filesystem::path root;
    Platform::ApplicationDirectories previous;
    std::shared_ptr<Platform::StoredSettings> previousSettings;
};

} // namespace Testing
