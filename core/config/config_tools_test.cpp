/*
 * Loads configuration documents from real files and checks the resulting tree, the flag for an
 * unchanged document and the log lines. Apart from the direct check of the digest functions, a
 * test first puts plain text, gzip data or nothing where resources are looked up and then calls
 * LoadConfig. That order matters because the loaded tree is cached, so the tests that load in a
 * loop force a reload in each round. The cache is shared by the whole process, and the fixture's
 * clean framework is what keeps one test's tree out of the next.
 */
#include "core/config/config_tools.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config/diagnostics_config.h"
#include "core/config/register_config_types.h"
#include "core/config/services_facade_config_node.h"
#include "core/json/invalid_json_format_exception.h"
#include "platform/resources/application.h"
#include "platform/settings/stored_settings.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen {
namespace {

namespace fs = std::filesystem;
using Platform::LogType;

// Reads in binary mode so that the bytes reach the digest checks unchanged. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Packs `text` as the build packs the configuration document.
void WritePacked(const fs::path& file, const std::string& text)
{
    // gzopen creates the file but not its folders.
    fs::create_directories(file.parent_path());
    gzFile packed = gzopen(file.c_str(), "wb");
    // A failed ASSERT here leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(gzwrite(packed, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
    // Closing writes the buffered data and the gzip trailer. Without the trailer the file would
    // count as an incomplete stream and be refused on loading.
    gzclose(packed);
}

// The members are destroyed in reverse order: the log capture ends first, then the framework, and
// the temporary directory goes last, after everything that might still read from it.
class ConfigToolsTest : public ::testing::Test {
protected:
    // The framework's clean start also empties ConfigTools' cache.
    void SetUp() override { RegisterConfigTypes(framework.Registry()); }
    fs::path Resources() const { return Platform::Application::ResourcesPath(); }

    Testing::TemporaryDirectory directory;
    Testing::CleanFramework framework;
    Testing::LogCapture log;
};

TEST_F(ConfigToolsTest, ShippedDocumentMatchesTheBuiltInDigest)
{
    const std::string document = ReadFile(ROVANTA_CONFIG_DOCUMENT);
    EXPECT_EQ(ConfigTools::GetConfigHash().size(), 32u);
    EXPECT_TRUE(ConfigTools::ValidateHash(document));
    // One added space must change the digest, so the text is hashed exactly as it is, without
    // trimming.
    EXPECT_FALSE(ConfigTools::ValidateHash(document + " "));
    EXPECT_EQ(ConfigTools::GetChecksum(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(ConfigToolsTest, PackedResourceLoadsWithAMatchingDigest)
{
    fs::create_directories(Resources() / "Core");
    fs::copy_file(ROVANTA_PACKED_CONFIG, Resources() / ConfigTools::RelativeCompressedConfigPath);

    auto config = ConfigTools::LoadConfig();
    EXPECT_TRUE(log.Contains(LogType::Info, "Loaded local config from compressed file."));
    EXPECT_TRUE(ConfigTools::IsConfigFileUnchanged());
    auto facade = config->GetConfigNode<Initialization::ServicesFacadeConfigNode>("servicesFacade");
    EXPECT_EQ(facade->servicesConfig.dataServiceType, "Mirvalen.Data.DataService");
    EXPECT_EQ(ConfigTools::LoadConfig(), config);
    // `config` still owns the first tree, so the reloaded tree cannot reuse its address and the
    // pointer comparison is reliable.
    EXPECT_NE(ConfigTools::LoadConfig(true), config);
}

TEST_F(ConfigToolsTest, PlainDocumentIsPreferredAndAChangeIsDetected)
{
    fs::create_directories(Resources() / "Core");
    // Both resources are present. The packed one matches the built-in digest, so the flag can only
    // be false below if the plain document was the one read.
    fs::copy_file(ROVANTA_PACKED_CONFIG, Resources() / ConfigTools::RelativeCompressedConfigPath);
    directory.Write(Resources() / ConfigTools::RelativeConfigPath, R"({"diagnostics":{"throwExceptions":false}})");

    auto config = ConfigTools::LoadConfig();
    EXPECT_TRUE(log.Contains(LogType::Info, "Loaded local config."));
    EXPECT_FALSE(ConfigTools::IsConfigFileUnchanged());
    // The field's default is true, so false must have come from the document.
    EXPECT_FALSE(config->GetConfigNode<DiagnosticsConfig>("diagnostics")->throwExceptions);
}

TEST_F(ConfigToolsTest, DocumentWithAByteOrderMarkHashesAsItsText)
{
    // The digest covers the text without the three mark bytes, so the loader has to drop them
    // before hashing.
    directory.Write(Resources() / ConfigTools::RelativeConfigPath, "\xEF\xBB\xBF" + ReadFile(ROVANTA_CONFIG_DOCUMENT));
    ConfigTools::LoadConfig();
    EXPECT_TRUE(ConfigTools::IsConfigFileUnchanged());
}

TEST_F(ConfigToolsTest, MissingEmptyOrDamagedResourceGivesAnEmptyTree)
{
    struct Case {
        const char* name;
        const char* packed; // nullptr: no resource
        const char* message;
    };
    // The absent case comes first, before this test has written a packed resource.
    const Case cases[] = {
        {"absent", nullptr, "Local config not found"},
        {"empty", "", "Local config is empty"},
        {"not gzip", "plain bytes", "not a complete gzip stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryDirectory inner;
        Testing::LogCapture captured;
        if (c.packed) inner.Write(Resources() / ConfigTools::RelativeCompressedConfigPath, c.packed);
        // Without the forced reload, later rounds would get the tree cached by the first.
        auto config = ConfigTools::LoadConfig(true);
        ASSERT_TRUE(config);
        EXPECT_TRUE(config->PropertyTrees().Empty());
        // The condition reads as (packed exists and is not empty). "plain bytes" therefore expects
        // an Error, while nullptr and "" expect a Warning; nullptr stops at the first half and is
        // not dereferenced.
        EXPECT_TRUE(captured.Contains(c.packed && *c.packed ? LogType::Error : LogType::Warning, c.message));
        // A node requested from an empty tree still exists and carries its field defaults.
        EXPECT_TRUE(config->GetConfigNode<DiagnosticsConfig>("diagnostics")->throwExceptions);
    }
}

TEST_F(ConfigToolsTest, InvalidDocumentIsReportedToTheCaller)
{
    directory.Write(Resources() / ConfigTools::RelativeConfigPath, R"({"a": })");
    EXPECT_THROW(ConfigTools::LoadConfig(), Serialization::Json::InvalidJsonFormatException);
    EXPECT_TRUE(log.Contains(LogType::Error, "Corrupted config file. Check config.json."));
}

TEST_F(ConfigToolsTest, UnparsableDocumentFallsBackToThePackedCopyOrFailsCleanly)
{
    const std::string shipped = ReadFile(ROVANTA_CONFIG_DOCUMENT);
    std::string flipped = shipped;
    // Swapping the first colon for a semicolon breaks the JSON but keeps the length and all other
    // text of the shipped document.
    flipped[flipped.find(':')] = ';';
    struct Case {
        const char* name;
        const std::string* packed; // nullptr: none
        bool loads;
        LogType type;
        const char* message;
    };
    const std::string broken = R"({"a": })";
    // The cases point at the local strings above, which outlive the loop.
    const Case cases[] = {
        {"packed copy usable", &shipped, true, LogType::Error, "the packed copy 'Core/compressed_config' is used instead"},
        {"packed copy unparsable too", &broken, false, LogType::Error, "Corrupted config file. Check config.json."},
        {"no packed copy", nullptr, false, LogType::Warning, "Local config not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TemporaryDirectory inner;
        // Each round moves the packed folder into its own temporary directory, so that a copy
        // written for one case is not found by the next. The other directories keep their values.
        auto directories = Platform::Application::Directories();
        directories.packedResourcesPath = inner.Root() / "packed";
        Platform::Application::SetDirectories(directories);
        Testing::LogCapture captured;
        inner.Write(Resources() / ConfigTools::RelativeConfigPath, flipped);
        if (c.packed) WritePacked(directories.packedResourcesPath / ConfigTools::RelativeCompressedConfigPath, *c.packed);

        if (c.loads) {
            const auto config = ConfigTools::LoadConfig(true);
            EXPECT_EQ(config->GetConfigNode<Initialization::ServicesFacadeConfigNode>("servicesFacade")
                          ->servicesConfig.dataServiceType,
                      "Mirvalen.Data.DataService");
            EXPECT_TRUE(ConfigTools::IsConfigFileUnchanged()) << "the packed copy is the shipped document";
        } else {
            EXPECT_THROW(ConfigTools::LoadConfig(true), Serialization::Json::InvalidJsonFormatException);
        }
        // The damaged plain document is reported in all three cases, even when the packed copy
        // then loads.
        EXPECT_TRUE(captured.Contains(LogType::Error, "The config resource 'Core/config' is not valid JSON"));
        EXPECT_TRUE(captured.Contains(c.type, c.message));
    }
}

} // namespace
} // namespace Mirvalen
