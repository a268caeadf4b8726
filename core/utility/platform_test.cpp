/*
 * Drives the platform number through real resource files: each test writes or removes the file,
 * then looks at what Current answers. The cache is shared by the process and survives from one
 * test to the next, so the file tests call ReloadCurrentPlatformFile before their first look at
 * Current. The name test needs no file.
 */
#include "core/utility/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/resources/application.h"
#include "testing/temp_directory.h"

namespace Mirvalen::BuildDefines {
namespace {

class PlatformTest : public ::testing::Test {
protected:
    void WriteFile(const std::optional<std::string>& text)
    {
        const auto file = ::Platform::Application::ResourcesPath() / "Core/BuildDefines/platformInfo.txt";
        // Removing first lets an empty optional stand for a missing file; remove does not fail
        // when there is nothing to delete.
        std::filesystem::remove(file);
        if (text) directory.Write(file, *text);
    }

    Testing::TemporaryDirectory directory;
};

TEST_F(PlatformTest, CurrentIsTheNumberTheBuildWrote)
{
    struct Case {
        std::optional<std::string> text;
        int expected;
        std::string name;
    };
    // "6" shows that number and name are separate: any integer is kept as it is, but one without a
    // case in GetPlatformName is called "Unknown".
    const Case cases[] = {
        {"3", Platform::Android, "Android"},       {"4\n", Platform::Amazon, "Amazon"},
        {" 9 \r\n", Platform::Linux, "Linux"},     {"abc", Platform::Unknown, "Unknown"},
        {"", Platform::Unknown, "Unknown"},        {"12", Platform::Switch, "Nintendo Switch"},
        {"6", 6, "Unknown"},                       {std::nullopt, Platform::MissingPlatformFile, "Unknown"},
    };
    for (const Case& c : cases) {
        WriteFile(c.text);
        // Without the reload, the number cached for the previous row would answer for this one.
        Platform::ReloadCurrentPlatformFile();
        EXPECT_EQ(Platform::Current(), c.expected) << c.text.value_or("(missing)");
        EXPECT_EQ(Platform::CurrentPlatformName(), c.name) << c.text.value_or("(missing)");
    }
}

TEST_F(PlatformTest, MissingFileIsReadAgainOnEveryCallAndAFoundNumberIsKept)
{
    WriteFile(std::nullopt);
    Platform::ReloadCurrentPlatformFile();
    EXPECT_EQ(Platform::Current(), Platform::MissingPlatformFile);
    // No reload here: the cached -2 is negative, so the next Current goes back to the resource by
    // itself.
    WriteFile("3");
    EXPECT_EQ(Platform::Current(), Platform::Android) << "a missing file is not cached";
    WriteFile("9");
    EXPECT_EQ(Platform::Current(), Platform::Android) << "a number read once is kept until a reload";
    Platform::ReloadCurrentPlatformFile();
    EXPECT_EQ(Platform::Current(), Platform::Linux);
}

TEST(PlatformNamesTest, EveryListedPlatformHasItsName)
{
    // The order is part of the check: Amazon (4) comes before Android (3), and 5 appears once
    // although two constants share it.
    EXPECT_EQ(Platform::AllPlatforms(), (std::vector<int>{1, 2, 4, 3, 5, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(Platform::GetPlatformName(Platform::WSAPlayer), "WSAPlayer");
    EXPECT_EQ(Platform::GetPlatformName(Platform::DedicatedServer), "Dedicated Server");
    EXPECT_EQ(Platform::GetPlatformName(-2), "Unknown");
}

} // namespace
} // namespace Mirvalen::BuildDefines
