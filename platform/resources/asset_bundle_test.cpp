/*
 * Builds bundles in memory with AssetBundle::Build, loads them from files or bytes, and checks
 * progress, registration by name and the refusal of bad input. Run plays the part of the routine
 * that polls a request until it is done. The list of loaded bundles is shared by the whole
 * process, so the fixture empties it after each test.
 */
#include "platform/resources/asset_bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class AssetBundleTest : public ::testing::Test {
protected:
    ~AssetBundleTest() override { AssetBundle::UnloadAllAssetBundles(); }

    // Polls the load as a routine would, once per pass; answers the progress seen before each poll.
    static std::vector<float> Run(AssetBundleCreateRequest& load)
    {
        std::vector<float> seen;
        // The cap makes a load that never ends fail its test instead of hanging it. The final poll
        // returns false, so its progress is not recorded.
        for (int guard = 0; guard < 1000 && load.KeepWaiting(); ++guard) seen.push_back(load.Progress());
        return seen;
    }

    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
};

TEST_F(AssetBundleTest, FileLoadRisesOverPassesAndRegistersTheBundleByItsName)
{
    // Three full slices of content plus 81 bytes of headers and the small asset need four polls.
    // The first three return true, which gives the three progress values expected below, the last
    // of them just under 1.
    const Bytes big(3 * AssetBundleCreateRequest::SliceBytes, 'v');
    const Bytes file = AssetBundle::Build("vehicles", {{"truck.json", BytesOf("{\"wheels\":6}")}, {"big.bin", big}});
    const auto path = directory.Write("persistent/bundle.file", std::string(file.begin(), file.end()));
    auto load = AssetBundle::LoadFromFileAsync(path);

    const auto progress = Run(*load);

    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(progress.size(), 3U);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    ASSERT_NE(load->Bundle(), nullptr);
    EXPECT_EQ(load->Bundle()->Name(), "vehicles");
    EXPECT_EQ(load->Bundle()->GetAllAssetNames(), (std::vector<std::string>{"truck.json", "big.bin"}));
    EXPECT_EQ(load->Bundle()->LoadAsset("truck.json"), BytesOf("{\"wheels\":6}"));
    EXPECT_EQ(load->Bundle()->LoadAsset("car.json"), std::nullopt);
    EXPECT_EQ(AssetBundle::Find("vehicles"), load->Bundle());
}

TEST_F(AssetBundleTest, ANameLoadsOnceUntilItIsUnloaded)
{
    const Bytes file = AssetBundle::Build("levels", {{"one", BytesOf("1")}});
    auto first = AssetBundle::LoadFromMemoryAsync(file);
    Run(*first);
    ASSERT_NE(first->Bundle(), nullptr);

    // The same bytes again while the first bundle is still registered, so only the name can be the
    // reason for the refusal.
    auto second = AssetBundle::LoadFromMemoryAsync(file);
    Run(*second);
    EXPECT_EQ(second->Bundle(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "another asset bundle of that name is already loaded"));

    first->Bundle()->Unload();
    EXPECT_FALSE(first->Bundle()->IsLoaded());
    EXPECT_EQ(AssetBundle::Find("levels"), nullptr);
    // The request still holds the bundle, so its assets can be read after it has left the list.
    EXPECT_EQ(first->Bundle()->LoadAsset("one"), BytesOf("1"));
    auto third = AssetBundle::LoadFromMemoryAsync(file);
    Run(*third);
    EXPECT_NE(third->Bundle(), nullptr);
}

TEST_F(AssetBundleTest, BrokenInputsGiveNoBundleAndAnError)
{
    Bytes whole = AssetBundle::Build("b", {{"a", BytesOf("abc")}});
    // Without the last byte, the asset's stored length of 3 exceeds the 2 bytes that remain.
    Bytes cut(whole.begin(), whole.end() - 1);
    Bytes longer = whole;
    longer.push_back(0);
    Bytes hugeCount = whole;
    // Index 17 is the lowest byte of the little-endian count, so 1 becomes 255 and reading the
    // second asset runs out of bytes.
    hugeCount[8 + 4 + 4 + 1] = 0xFF;  // the asset count, after magic, version and the name "b"
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"not a bundle", BytesOf("PK\x03\x04"), "is not an asset bundle"},
        {"nothing", {}, "is not an asset bundle"},
        {"cut short", cut, "is not an asset bundle"},
        {"bytes after the last asset", longer, "is not an asset bundle"},
        {"a count beyond the bytes", hugeCount, "is not an asset bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto load = AssetBundle::LoadFromMemoryAsync(c.bytes);
        Run(*load);
        EXPECT_TRUE(load->IsDone());
        EXPECT_EQ(load->Bundle(), nullptr);
        EXPECT_TRUE(log.Contains(LogType::Error, c.error));
        // Without this, the error of an earlier row would satisfy the check of the next one.
        log.Clear();
    }
    auto missing = AssetBundle::LoadFromFileAsync(directory.Root() / "missing.bundle");
    Run(*missing);
    EXPECT_EQ(missing->Bundle(), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Unable to read asset bundle file"));
    // None of the failed loads may leave an entry in the list.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

} // namespace
} // namespace Platform
