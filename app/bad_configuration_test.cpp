// The game started as rovanta starts it, from a configuration that is damaged or patched with names that must not be
// used: it starts on what is usable and says why, or it fails cleanly — it never aborts, and one bad stored patch
// does not fail every later start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/launch_test_fixture.h"
#include "platform/vendors/remote_config_platform.h"
#include "core/config/config_tools.h"
#include "core/services/core_initializer.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta::Testing {
namespace {

namespace fs = std::filesystem;
using Mirvalen::ConfigTools;
using Mirvalen::Core;

// The names of the services the start-up made, in start order.
std::vector<std::string> StartedServices()
{
    std::vector<std::string> names;
    if (const auto* services = Core::Initializer().ServiceInitializers()) {
        for (const auto& service : *services) names.push_back(service->ServiceType()->FullName());
    }
    return names;
}

class BadConfigurationTest : public LaunchTest {
protected:
    // The shipped resources copied into the test's folder with one byte of the configuration document changed, so
    // that it no longer parses; `packed` is where the build's packed copy is looked for (empty: nowhere).
    void UseFlippedDocument(const fs::path& packed)
    {
        const fs::path resources = directory.Root() / "FlippedResources";
        fs::copy(Assets / "Resources", resources, fs::copy_options::recursive);
        const fs::path document = resources / ConfigTools::RelativeConfigPath;
        std::string text;
        {
            std::ifstream in(document, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        text[text.find(':')] = ';';
        std::ofstream(document, std::ios::binary | std::ios::trunc) << text;
        auto directories = Platform::Application::Directories();
        directories.resourcesPath = resources;
        directories.packedResourcesPath = packed;
        Platform::Application::SetDirectories(directories);
    }
};

TEST_F(BadConfigurationTest, UnparsableDocumentStartsFromThePackedCopy)
{
    UseFlippedDocument(PackedResources);
    Launch();
    EXPECT_TRUE(started);
    ASSERT_TRUE(RunUntil([] { return Core::IsInitialized(); }, 5.0));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The config resource 'Core/config' is not valid JSON"));
    EXPECT_TRUE(log.Contains(Platform::LogType::Info, "Loaded local config from compressed file."));
}

TEST_F(BadConfigurationTest, NoUsableDocumentFailsTheStartCleanly)
{
    UseFlippedDocument({});
    Launch();
    EXPECT_FALSE(started);
    EXPECT_FALSE(Core::IsInitialized());
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Cannot Initialize Core: there is no usable config."));
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "The framework did not start."));
}

struct RefusedName {
    const char* key;
    const char* value;
};

class StoredPatchNamingAWrongTypeTest : public BadConfigurationTest,
                                        public ::testing::WithParamInterface<RefusedName> {
protected:
    // What an earlier session left after a permanent remote patch: the patch, its counter-patch and the two
    // settings that tie them to this build.
    void StorePatch(const std::string& patch)
    {
        const fs::path folder = Platform::Application::PersistentDataPath();
        fs::create_directories(folder);
        std::ofstream(folder / ConfigTools::LastPatchFilename, std::ios::binary) << patch;
        std::ofstream(folder / ConfigTools::LastCounterPatchFilename, std::ios::binary) << "{}";
        const auto settings = Platform::StoredSettings::Current();
        settings->SetString(ConfigTools::LastPatchIdKey, ConfigTools::GetChecksum(patch));
        settings->SetString(ConfigTools::PatchedConfigHashKey, ConfigTools::GetConfigHash());
        ASSERT_TRUE(settings->Save());
    }
};

TEST_P(StoredPatchNamingAWrongTypeTest, StartsWithTheDefaultAndClearsThePatch)
{
    const RefusedName name = GetParam();
    const std::string key = std::string("servicesFacade/servicesConfig/") + name.key;
    StorePatch(std::string(R"({"servicesFacade":{"servicesConfig":{")") + name.key + R"(":")" + name.value +
               R"("}}})");
    // This session's remote values carry no patch of their own, so what is stored afterwards is only the old one's.
    Platform::Vendors::RemoteConfigPlatform::getInstance().ScriptNextFetch(
        {.replaceEntries = true, .entries = std::vector<Platform::Vendors::RemoteConfigEntry>{}});

    Launch();
    ASSERT_TRUE(RunUntil([] { return Core::IsInitialized(); }, 5.0)) << "the start goes on";
    const auto services = StartedServices();
    EXPECT_EQ(std::count(services.begin(), services.end(), "Mirvalen.Data.DataService"), 1);
    EXPECT_EQ(std::count(services.begin(), services.end(), "Mirvalen.States.StateService"), 1);
    EXPECT_NE(Core::Data(), nullptr);
    EXPECT_NE(Core::States(), nullptr);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error,
                             std::string("The value '") + name.value + "' of '" + key + "' is refused"));

    EXPECT_FALSE(fs::exists(Platform::Application::PersistentDataPath() / ConfigTools::LastPatchFilename));
    EXPECT_EQ(Platform::StoredSettings::Current()->GetString(ConfigTools::LastPatchIdKey), "");
}

INSTANTIATE_TEST_SUITE_P(
    ServiceTypes, StoredPatchNamingAWrongTypeTest,
    ::testing::Values(RefusedName{"dataServiceType", "Platform.Transform"},
                      RefusedName{"dataServiceType", "Mirvalen.States.StateService"},
                      RefusedName{"dataServiceType", "Mirvalen.Data.NoSuchService"},
                      RefusedName{"dataServiceType", "System.String, mscorlib"},
                      RefusedName{"stateServiceType", "Mirvalen.Data.PropertyData"},
                      RefusedName{"stateServiceType", "Mirvalen.Data.DataService"},
                      RefusedName{"stateServiceType", "Mirvalen.States.NoSuchService"},
                      RefusedName{"stateServiceType", "Mirvalen.CoreService"}));

} // namespace
} // namespace Rovanta::Testing
