/*
 * Checks how the default folders follow the environment, and how a temporary directory redirects
 * the application's paths. The first test runs DefaultDirectories over a table of variable
 * settings, and the second reads the process-wide getters before, inside and after nested
 * temporary directories. Both the environment and the directories are shared by the whole process,
 * so each change is tied to a scope that puts the old value back.
 */
#include "platform/resources/application.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "testing/temp_directory.h"

namespace Platform {
namespace {

// Sets or clears an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is copied into a string first, because setenv may invalidate the pointer
    // getenv returned. A null `value` clears the variable. Only the pointer to `name` is kept, so
    // it must outlive the object; the tests pass literals.
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = getenv(name)) previous = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(ApplicationTest, DefaultDirectoriesFollowTheUserBaseFolders)
{
    struct Case {
        const char* xdgData;
        const char* xdgCache;
        const char* home;
        std::filesystem::path persistent;
        std::filesystem::path cache;
    };
    const std::filesystem::path temporary = std::filesystem::temp_directory_path() / "rovanta";
    // The rows walk down the fallbacks: both variables set, then neither, then a relative and an
    // empty value that must count as unset, then no HOME either, which leads to the temporary
    // folder.
    const Case cases[] = {
        {"/xdg/data", "/xdg/cache", "/home/p", "/xdg/data/rovanta", "/xdg/cache/rovanta"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/rovanta", "/home/p/.cache/rovanta"},
        {"relative/data", "", "/home/p", "/home/p/.local/share/rovanta", "/home/p/.cache/rovanta"},
        {nullptr, nullptr, nullptr, temporary / "data", temporary / "cache"},
    };
    for (const Case& c : cases) {
        // These live for one pass of the loop, so every row starts from the original environment.
        ScopedEnvironment data("XDG_DATA_HOME", c.xdgData);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.xdgCache);
        ScopedEnvironment home("HOME", c.home);
        const ApplicationDirectories directories = Application::DefaultDirectories("game/assets");
        EXPECT_EQ(directories.persistentDataPath, c.persistent);
        EXPECT_EQ(directories.temporaryCachePath, c.cache);
        EXPECT_EQ(directories.dataPath, "game/assets");
        EXPECT_EQ(directories.streamingAssetsPath, "game/assets/StreamingAssets");
        EXPECT_EQ(directories.resourcesPath, "game/assets/Resources");
    }
}

TEST(ApplicationTest, TemporaryDirectoryPointsEveryDirectoryIntoAFreshFolderAndRestoresThemAfterwards)
{
    const ApplicationDirectories before = Application::Directories();
    std::filesystem::path root;
    {
        Testing::TemporaryDirectory directory;
        root = directory.Root();
        for (const auto& path : {Application::DataPath(), Application::PersistentDataPath(),
                                 Application::TemporaryCachePath(), Application::StreamingAssetsPath(),
                                 Application::ResourcesPath()}) {
            EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
            // The root is a prefix of the path exactly when the mismatch runs to the end of the
            // root. Paths iterate by component, so /tmp/ab does not pass as lying inside /tmp/a.
            EXPECT_EQ(std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first, root.end()) << path;
        }
        EXPECT_TRUE(std::filesystem::is_empty(Application::PersistentDataPath()));
        directory.Write("persistent/sub/file.txt", "x");
        {
            Testing::TemporaryDirectory inner;
            EXPECT_NE(Application::PersistentDataPath().parent_path(), root);
        }
        // The inner directory has ended here, so the outer one's paths must be back, not the
        // defaults.
        EXPECT_EQ(Application::PersistentDataPath(), root / "persistent");
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(Application::PersistentDataPath(), before.persistentDataPath);
    EXPECT_EQ(Application::ResourcesPath(), before.resourcesPath);
}

} // namespace
} // namespace Platform
