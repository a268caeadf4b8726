/*
 * Exercises Resources and StreamingAssets against real files written for the test. The fixture
 * supplies a temporary directory and a log capture. The tests check the returned content together
 * with what was logged, because an absent file has to stay silent while a refused, ambiguous or
 * unreadable one has to leave an error.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include "platform/resources/application.h"
#include "platform/resources/streaming_assets.h"
#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Platform {
namespace {

// GoogleTest builds a new fixture for each test, so files and captured messages do not carry over
// between them.
class ResourcesTest : public ::testing::Test {
protected:
    void AddResource(const std::string& relative, std::string_view content)
    {
        directory.Write(Application::ResourcesPath() / relative, content);
    }

    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
};

TEST_F(ResourcesTest, ResourcePathFindsTheFileWhoseNameWithoutExtensionMatches)
{
    AddResource("Core/config.json", "{\"a\":1}");
    // The explicit length keeps all four bytes: the third is NUL, where a plain C string would
    // stop.
    AddResource("Core/compressed_config.gz", std::string("\x1f\x8b\x00\xff", 4));
    // Only its last extension is dropped, leaving "config.json", so it does not make "Core/config"
    // ambiguous.
    AddResource("Core/config.json.meta", "not the resource");
    AddResource("Core/BuildDefines/platformInfo.txt", "\xEF\xBB\xBFlinux");
    // This creates a folder whose stem equals that of platformInfo.txt, which only the
    // regular-file check keeps out of the matches.
    AddResource("Core/BuildDefines/platformInfo/inner.txt", "a folder named like the resource does not count");

    EXPECT_EQ(Resources::LoadText("Core/config"), "{\"a\":1}");
    EXPECT_EQ(Resources::Find("Core/config"), Application::ResourcesPath() / "Core/config.json");
    EXPECT_EQ(Resources::LoadBytes("Core/compressed_config"), (std::vector<std::uint8_t>{0x1f, 0x8b, 0x00, 0xff}));
    EXPECT_EQ(Resources::LoadText("Core/BuildDefines/platformInfo"), "linux");
    // Three bytes of byte-order mark plus the five of "linux", whereas the text read above has
    // lost the mark.
    EXPECT_EQ(Resources::LoadBytes("Core/BuildDefines/platformInfo")->size(), 8u) << "bytes are kept as they are";
    EXPECT_EQ(log.Messages().size(), 0u);
}

TEST_F(ResourcesTest, AbsentResourceAnswersEmptyWithoutLogging)
{
    AddResource("Core/other.json", "{}");
    EXPECT_FALSE(Resources::LoadText("Core/config"));
    // The folder itself is missing here, so listing it fails, which must look the same as a
    // missing file.
    EXPECT_FALSE(Resources::LoadBytes("Missing/Folder/config"));
    // A trailing slash leaves no file name to look for.
    EXPECT_FALSE(Resources::LoadText("Core/"));
    EXPECT_FALSE(Resources::LoadText("core/other")) << "names are case-sensitive";
    EXPECT_EQ(log.Messages().size(), 0u);
}

TEST_F(ResourcesTest, TwoFilesForOneResourcePathAreAnErrorNotAGuess)
{
    AddResource("Core/config.json", "{}");
    AddResource("Core/config.txt", "text");
    EXPECT_FALSE(Resources::LoadText("Core/config"));
    // The names are expected in sorted order, whichever file the directory lists first.
    EXPECT_TRUE(log.Contains(LogType::Error, "Resource 'Core/config' is ambiguous: config.json, config.txt"));
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefusedWithAnError)
{
    directory.Write("data/secret.txt", "outside the resources folder");
    for (const char* path : {"../secret", "/etc/hostname", "Core/../../secret", ""}) {
        // Clearing per path lets the count below cover just the three calls made for this one.
        log.Clear();
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_FALSE(StreamingAssets::ReadText(path)) << path;
        EXPECT_FALSE(StreamingAssets::Exists(path)) << path;
        // One error from each of the three calls: Exists logs a refusal too, although it only
        // answers false.
        EXPECT_EQ(log.Count(LogType::Error), 3u) << path;
        EXPECT_TRUE(log.Contains(LogType::Error, "refused")) << path;
    }
}

TEST_F(ResourcesTest, StreamingAssetsAreReadByTheirPathWithExtension)
{
    directory.Write(Application::StreamingAssetsPath() / "Core/config.json", "{\"b\":2}");
    directory.Write(Application::StreamingAssetsPath() / "empty.bin", "");

    EXPECT_TRUE(StreamingAssets::Exists("Core/config.json"));
    EXPECT_EQ(StreamingAssets::ReadText("Core/config.json"), "{\"b\":2}");
    EXPECT_FALSE(StreamingAssets::Exists("Core/config")) << "no extension search here";
    EXPECT_FALSE(StreamingAssets::ReadBytes("Core/config"));
    EXPECT_FALSE(StreamingAssets::Exists("Core")) << "a folder is not a file";
    // The optional must hold an empty vector. An empty optional, the answer for a missing file,
    // would not compare equal.
    EXPECT_EQ(StreamingAssets::ReadBytes("empty.bin"), std::vector<std::uint8_t>{});
    EXPECT_EQ(log.Messages().size(), 0u);
}

TEST_F(ResourcesTest, AFolderWhereAFileIsExpectedIsLoggedAsUnreadable)
{
    // The folder takes the file's exact name, so the path exists but is not a regular file, and
    // the read logs an error instead of answering silently.
    std::filesystem::create_directories(Application::StreamingAssetsPath() / "Core/config.json");
    EXPECT_FALSE(StreamingAssets::ReadText("Core/config.json"));
    EXPECT_TRUE(log.Contains(LogType::Error, "could not be read"));
}

} // namespace
} // namespace Platform
