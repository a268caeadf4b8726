/*
 * Exercises the settings-backed provider end to end: chunk cutting, profile prefixes, the stored
 * key list, deletions and refused keys. Typically a test pushes texts into a formatter, saves
 * through a provider that shares this formatter, and then reads the raw settings to see what was
 * written. Reloads go through a second, empty formatter, so the values found there come from the
 * store and not from the first formatter's memory. The fixture's store is shared by the providers
 * of a test, so leftovers of one round are visible to the next unless they are deleted.
 */
#include "data/providers/keepbox_data_provider.h"

#include <gtest/gtest.h>

#include "testing/log_capture.h"
#include "testing/temp_directory.h"

namespace Mirvalen::Data {
namespace {

using Platform::StoredSettings;

class KeepboxDataProviderTest : public ::testing::Test {
protected:
    // Passes the fixture's current store to the provider, which keeps its own reference to it. The
    // "0" given to Setup is the number that ends the key list's name, dict_formatter_meta_0, in
    // the checks below.
    std::shared_ptr<KeepboxDataProvider> Provider(std::string profile,
                                                  std::shared_ptr<IDictionaryProviderFormatter> formatter)
    {
        auto provider = std::make_shared<KeepboxDataProvider>(settings);
        provider->Setup("0", std::move(profile), SerializationFormat::Binary, std::move(formatter));
        provider->Initialize(nullptr);
        return provider;
    }
    bool SaveAll(KeysStoringDictionaryDataProvider& provider)
    {
        // The callback writes to this local, so the helper relies on SaveAll calling back before
        // it returns. A callback that never ran would read as a failed save.
        bool result = false;
        provider.SaveAll([&](bool saved) { result = saved; });
        return result;
    }
    // Reopens the store file, as the next start would.
    void Restart()
    {
        // The path has to be read while the store is still held. Providers made earlier keep the
        // old store object; only those made after this call work on the reopened one.
        const auto file = settings->File();
        settings.reset();
        settings = StoredSettings::Open(file);
    }

    // Members are built in this order and destroyed in reverse, so the directory and the log
    // capture are in place before the store is obtained and outlast the fixture's reference to it.
    Testing::TemporaryDirectory directory;
    Testing::LogCapture log;
    std::shared_ptr<StoredSettings> settings = StoredSettings::Current();
};

TEST_F(KeepboxDataProviderTest, TextIsCutIntoChunksOfAtMostTheLimit)
{
    constexpr std::size_t limit = StringContainerToDictionaryProviderFormatter::MaxStringLength;
    struct Case {
        std::size_t length;
        std::vector<std::size_t> chunks;
    };
    // One character over the limit gives chunks of 262139 and 1; 300000 characters give 262139 and
    // 37861. The empty text gives no chunk at all.
    const Case cases[] = {{limit, {limit}}, {limit + 1, {limit, 1}}, {300000, {limit, 300000 - limit}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Without this, chunk_0_1 of an earlier, longer round could make the check for a surplus
        // chunk fail.
        settings->DeleteAll();
        auto formatter = std::make_shared<StringContainerToDictionaryProviderFormatter>();
        auto provider = Provider("p1", formatter);
        // An ASCII letter is one byte and one UTF-16 code unit, so the byte sizes compared below
        // equal the units by which the limit is counted.
        const std::string text(c.length, 'A');
        formatter->PushData(text, "0");
        ASSERT_TRUE(SaveAll(*provider));
        std::string list;
        for (std::size_t i = 0; i < c.chunks.size(); ++i) {
            const std::string key = "chunk_0_" + std::to_string(i);
            EXPECT_EQ(settings->GetString("p1#" + key).size(), c.chunks[i]);
            list += (i ? ";" : "") + key;
        }
        // The index just past the last expected chunk must be absent. With no chunks that is
        // chunk_0_0, and the key list must be missing too rather than stored as an empty text.
        EXPECT_FALSE(settings->HasKey("p1#chunk_0_" + std::to_string(c.chunks.size())));
        EXPECT_EQ(settings->HasKey("p1#dict_formatter_meta_0"), !c.chunks.empty());
        EXPECT_EQ(settings->GetString("p1#dict_formatter_meta_0"), list);
        EXPECT_FALSE(settings->HasUnsavedChanges());
    }
}

TEST_F(KeepboxDataProviderTest, ShrinkingDropsLaterChunksAndGrowingListsThemAgainInOrder)
{
    constexpr std::size_t limit = StringContainerToDictionaryProviderFormatter::MaxStringLength;
    auto formatter = std::make_shared<StringContainerToDictionaryProviderFormatter>();
    auto provider = Provider("", formatter);
    // 2 * 262139 + 5 characters make three chunks, the last one 5 long.
    std::string large(2 * limit + 5, 'x');
    // The 'y' is the first character of the second chunk. Without it the two full chunks would be
    // equal, and joining them in the wrong order would go unnoticed.
    large[limit] = 'y';
    formatter->PushData(large, "0");
    ASSERT_TRUE(SaveAll(*provider));
    // Five characters fit in chunk_0_0, so chunk_0_1 and chunk_0_2 are queued for removal and this
    // save has to delete them.
    formatter->PushData("small", "0");
    ASSERT_TRUE(SaveAll(*provider));
    EXPECT_EQ(settings->GetString("dict_formatter_meta_0"), "chunk_0_0");
    EXPECT_FALSE(settings->HasKey("chunk_0_1"));
    EXPECT_FALSE(settings->HasKey("chunk_0_2"));

    formatter->PushData(large, "0");
    ASSERT_TRUE(SaveAll(*provider));
    EXPECT_EQ(settings->GetString("dict_formatter_meta_0"), "chunk_0_0;chunk_0_1;chunk_0_2");
    EXPECT_EQ(formatter->PullData(), large);

    Restart();
    auto reloadedFormatter = std::make_shared<StringContainerToDictionaryProviderFormatter>();
    auto reloaded = Provider("", reloadedFormatter);
    reloaded->LoadAll();
    EXPECT_EQ(reloadedFormatter->PullData(), large);
}

TEST_F(KeepboxDataProviderTest, ProfilePrefixesEveryKeyOnlyWhenTheProfileIsNotEmpty)
{
    // The same entry is stored as "coins" for the empty profile and as "p2#coins" for the other
    // one. The key list gets the prefix in its own name, but the keys inside it stay bare.
    for (const std::string profile : {"", "p2"}) {
        SCOPED_TRACE(profile);
        settings->DeleteAll();
        auto formatter = std::make_shared<DictionaryContainerFormatter>();
        auto provider = Provider(profile, formatter);
        formatter->PushData("coins", "12");
        formatter->PushData("name", "ann");
        ASSERT_TRUE(SaveAll(*provider));
        const std::string prefix = profile.empty() ? "" : profile + "#";
        EXPECT_EQ(settings->GetString(prefix + "coins"), "12");
        EXPECT_EQ(settings->GetString(prefix + "dict_formatter_meta_0"), "coins;name");
        if (!profile.empty()) {
            EXPECT_FALSE(settings->HasKey("coins"));
            EXPECT_FALSE(settings->HasKey("dict_formatter_meta_0"));
        }

        auto loadedFormatter = std::make_shared<DictionaryContainerFormatter>();
        auto loaded = Provider(profile, loadedFormatter);
        loaded->Load("coins");
        EXPECT_EQ(loadedFormatter->PullData("coins"), "12");
        bool empty = false;
        loaded->IsProfileEmpty(profile, [&](bool, bool isEmpty) { empty = isEmpty; });
        EXPECT_FALSE(empty);
        // The flag is false at this point, so a true result also shows that the callback ran.
        loaded->IsProfileEmpty("never", [&](bool, bool isEmpty) { empty = isEmpty; });
        EXPECT_TRUE(empty);
    }
}

TEST_F(KeepboxDataProviderTest, DeletedEntriesLeaveTheStoreAndTheKeyList)
{
    auto formatter = std::make_shared<DictionaryContainerFormatter>();
    auto provider = Provider("", formatter);
    formatter->PushData("a", "1");
    formatter->PushData("b", "2");
    ASSERT_TRUE(SaveAll(*provider));

    formatter->DeleteKey("a");
    ASSERT_TRUE(SaveAll(*provider));
    EXPECT_FALSE(settings->HasKey("a"));
    EXPECT_EQ(settings->GetString("dict_formatter_meta_0"), "b");

    // DeleteKey queues "b" for removal and the push has to take it off that queue again, otherwise
    // the save would delete the entry just written.
    formatter->DeleteKey("b");
    formatter->PushData("b", "3"); // written again before the save: kept, not deleted
    ASSERT_TRUE(SaveAll(*provider));
    EXPECT_EQ(settings->GetString("b"), "3");

    // DeleteAll has to remove the key list along with the entries and save the store itself, as no
    // SaveAll follows.
    bool deleted = false;
    provider->DeleteAll([&](bool ok) { deleted = ok; });
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(settings->HasKey("b"));
    EXPECT_FALSE(settings->HasKey("dict_formatter_meta_0"));
    EXPECT_FALSE(settings->HasUnsavedChanges());
    auto fresh = std::make_shared<DictionaryContainerFormatter>();
    Provider("", fresh)->LoadAll();
    EXPECT_EQ(fresh->PullAllData().size(), 0u);
}

TEST_F(KeepboxDataProviderTest, KeyWithTheListSeparatorIsRefusedAndNothingChanges)
{
    auto formatter = std::make_shared<DictionaryContainerFormatter>();
    auto provider = Provider("", formatter);
    formatter->PushData("fine", "1");
    ASSERT_TRUE(SaveAll(*provider));

    // The changed "fine" is saved together with the bad key to show that a refusal covers the
    // whole save: the store keeps "1" although the formatter already holds "2".
    formatter->PushData("fine", "2");
    formatter->PushData("bad;key", "3");
    EXPECT_FALSE(SaveAll(*provider));
    // Starts as true so that a callback that never ran cannot pass for a refusal.
    bool single = true;
    provider->SaveProperty("bad;key", [&](bool ok) { single = ok; });
    EXPECT_FALSE(single);
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "'bad;key' contains ';'"));
    EXPECT_EQ(settings->GetString("fine"), "1");
    EXPECT_FALSE(settings->HasKey("bad;key"));
    EXPECT_EQ(settings->GetString("dict_formatter_meta_0"), "fine");
    EXPECT_FALSE(settings->HasUnsavedChanges());
}

TEST_F(KeepboxDataProviderTest, SelectedSavesWriteTheirKeysAndTheKeyList)
{
    auto formatter = std::make_shared<DictionaryContainerFormatter>();
    auto provider = Provider("p", formatter);
    formatter->PushData("a", "1");
    formatter->PushData("b", "2");
    bool saved = false;
    provider->SaveProperties({"b"}, [&](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    EXPECT_FALSE(settings->HasKey("p#a"));
    EXPECT_EQ(settings->GetString("p#b"), "2");
    provider->SaveProperty("a", [&](bool ok) { saved = ok; });
    // "a" was pushed first but saved second, so the list follows the order of saving, not that of
    // pushing.
    EXPECT_EQ(settings->GetString("p#dict_formatter_meta_0"), "b;a");
    provider->SaveProperty("missing", [&](bool ok) { saved = ok; });
    EXPECT_FALSE(saved);
}

TEST_F(KeepboxDataProviderTest, KeyListWithTwoSeparatorsInARowHasAnEmptyKey)
{
    // Written by hand before the provider exists, so that the provider meets the list as stored
    // data. The gap between the two separators counts as a key of its own.
    settings->SetString("dict_formatter_meta_0", "a;;b");
    auto provider = Provider("", std::make_shared<DictionaryContainerFormatter>());
    EXPECT_EQ(provider->GetAllDataKeys(), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(KeepboxDataProviderTest, ClearingTheOwnProfileLetsLaterSavesListTheirKeysAgain)
{
    auto formatter = std::make_shared<DictionaryContainerFormatter>();
    auto provider = Provider("p1", formatter);
    formatter->PushData("coins", "1");
    ASSERT_TRUE(SaveAll(*provider));
    settings->SetString("p2#gems", "5");
    // The other profile needs its own key list here, since that is where the names of its entries
    // are recorded.
    settings->SetString("p2#dict_formatter_meta_0", "gems");

    bool cleared = false;
    provider->DeleteProfileData("p2", [&](bool ok) { cleared = ok; });
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(settings->HasKey("p2#gems"));
    EXPECT_EQ(settings->GetString("p1#coins"), "1");

    // Clearing the provider's own profile removes the stored list as well. If the provider still
    // took "coins" for listed, the next save would write the entry without a list, and LoadAll
    // after the restart would not find it.
    provider->DeleteProfileData("p1", [&](bool ok) { cleared = ok; });
    EXPECT_FALSE(settings->HasKey("p1#dict_formatter_meta_0"));
    formatter->PushData("coins", "2");
    ASSERT_TRUE(SaveAll(*provider));
    Restart();
    auto reloaded = std::make_shared<DictionaryContainerFormatter>();
    Provider("p1", reloaded)->LoadAll();
    EXPECT_EQ(reloaded->PullData("coins"), "2");
    EXPECT_FALSE(settings->HasUnsavedChanges());
}

} // namespace
} // namespace Mirvalen::Data
