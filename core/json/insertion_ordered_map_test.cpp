#include "core/json/insertion_ordered_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Mirvalen {
namespace {

std::vector<std::string> Keys(const InsertionOrderedMap<int>& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(InsertionOrderedMapTest, AddedEntryTakesMostRecentlyVacatedPlace)
{
    InsertionOrderedMap<int> map;
    for (const char* key : {"a", "b", "c", "d"}) map.Insert(key, 0);
    map.Erase("b");
    map.Erase("d");
    map.Insert("x", 1); // takes d's place
    map.Insert("y", 2); // then b's
    map.Insert("z", 3); // then the end
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"a", "y", "c", "x", "z"}));
}

TEST(InsertionOrderedMapTest, InsertRefusesExistingKeyAndKeepsOldValue)
{
    InsertionOrderedMap<int> map;
    EXPECT_TRUE(map.Insert("k", 1));
    EXPECT_FALSE(map.Insert("k", 2));
    ASSERT_NE(map.Find("k"), nullptr);
    EXPECT_EQ(*map.Find("k"), 1);
    EXPECT_FALSE(map.Erase("missing"));
    EXPECT_EQ(map.Size(), 1u);
}

// A vacated place holds no key at all, not an empty one: the empty key stays a key like any other beside it.
TEST(InsertionOrderedMapTest, EmptyKeyIsAKeyBesideVacatedPlaces)
{
    for (const int size : {3, 20}) { // searched linearly, and indexed
        InsertionOrderedMap<int> map;
        for (int i = 0; i < size; ++i) map.Insert("k" + std::to_string(i), int(i));
        map.Erase("k0");
        EXPECT_EQ(map.Find(""), nullptr) << size;
        EXPECT_FALSE(map.Erase("")) << size;
        EXPECT_TRUE(map.Insert("", 42)) << size; // takes k0's place
        map.Erase("k1");
        ASSERT_NE(map.Find(""), nullptr) << size;
        EXPECT_EQ(*map.Find(""), 42) << size;
        EXPECT_FALSE(map.Insert("", 7)) << size;
        EXPECT_EQ(Keys(map)[0], "") << size;
        EXPECT_EQ(map.Size(), static_cast<std::size_t>(size - 1)) << size;
        EXPECT_TRUE(map.Erase("")) << size;
        EXPECT_EQ(map.Find(""), nullptr) << size;
        EXPECT_EQ(map.Size(), static_cast<std::size_t>(size - 2)) << size;
    }
}

// A copy owns its own index and vacated places: changing either map after the copy leaves the other as it was.
TEST(InsertionOrderedMapTest, CopyIsIndependentAndKeepsOrderAndVacatedPlaces)
{
    for (const int size : {3, 20}) { // searched linearly, and indexed
        InsertionOrderedMap<int> map;
        for (int i = 0; i < size; ++i) map.Insert("k" + std::to_string(i), int(i));
        map.Erase("k1");
        InsertionOrderedMap<int> copy(map);
        const auto keys = Keys(map);
        ASSERT_EQ(Keys(copy), keys) << size;

        copy.Insert("new", -1); // takes k1's place in the copy only
        EXPECT_EQ(Keys(copy)[1], "new") << size;
        EXPECT_EQ(Keys(map), keys) << size;
        EXPECT_EQ(map.Find("new"), nullptr) << size;

        map.Erase("k0");
        ASSERT_NE(copy.Find("k0"), nullptr) << size;
        ASSERT_NE(copy.Find("k" + std::to_string(size - 1)), nullptr) << size;
        copy = map;
        EXPECT_EQ(Keys(copy), Keys(map)) << size;
        EXPECT_EQ(copy.Find("new"), nullptr) << size;
        EXPECT_TRUE(copy.Insert("k0", 0)) << size;
        EXPECT_EQ(Keys(copy)[0], "k0") << size;
    }
}

// Drives the map through random inserts and removals, small and large, against a plain model of the same order
// rule, so that the hash index (and its backward-shift deletion) is checked against linear truth.
// Around the size where lookups switch to the hash index: a map made whole must find, refuse and remove like one
// filled entry by entry.
TEST(InsertionOrderedMapTest, MapMadeFromDistinctEntriesBehavesLikeInsertedOne)
{
    for (const int count : {0, 1, 8, 9, 40}) {
        std::vector<InsertionOrderedMap<int>::Entry> entries;
        for (int i = 0; i < count; ++i) entries.push_back({"k" + std::to_string(i), i});
        auto map = InsertionOrderedMap<int>::FromDistinctEntries(std::move(entries));
        ASSERT_EQ(map.Size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string key = "k" + std::to_string(i);
            ASSERT_NE(map.Find(key), nullptr) << count << " " << key;
            EXPECT_EQ(*map.Find(key), i);
            EXPECT_FALSE(map.Insert(std::string(key), -1)) << count << " " << key;
        }
        EXPECT_EQ(map.Find("missing"), nullptr);
        for (int i = count; i < count + 20; ++i) ASSERT_TRUE(map.Insert("k" + std::to_string(i), int(i)));
        if (count > 0) {
            EXPECT_TRUE(map.Erase("k0"));
            EXPECT_TRUE(map.Insert("again", 0)); // takes k0's place
            EXPECT_EQ(map.begin()->key, "again");
        }
        for (int i = 1; i < count + 20; ++i) {
            ASSERT_NE(map.Find("k" + std::to_string(i)), nullptr) << count << " k" << i;
        }
    }
}

TEST(InsertionOrderedMapTest, MatchesOrderModelUnderRandomInsertsAndRemovals)
{
    std::mt19937 random(7);
    InsertionOrderedMap<int> map;
    std::vector<std::optional<std::pair<std::string, int>>> model;
    std::vector<std::size_t> freeSlots;
    const auto modelFind = [&](const std::string& key) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (model[i] && model[i]->first == key) return i;
        }
        return std::nullopt;
    };
    for (int step = 0; step < 20000; ++step) {
        const int range = step < 2000 ? 12 : 400; // stay around the linear limit first, then grow
        const std::string key = "k" + std::to_string(random() % range);
        if (random() % 3 != 0) {
            const bool expected = !modelFind(key);
            ASSERT_EQ(map.Insert(std::string(key), int(step)), expected) << key;
            if (expected) {
                if (!freeSlots.empty()) {
                    model[freeSlots.back()] = std::pair(key, step);
                    freeSlots.pop_back();
                } else {
                    model.emplace_back(std::pair(key, step));
                }
            }
        } else {
            const auto at = modelFind(key);
            ASSERT_EQ(map.Erase(key), at.has_value()) << key;
            if (at) {
                model[*at].reset();
                freeSlots.push_back(*at);
            }
        }
        if (step % 97 == 0) {
            std::vector<std::pair<std::string, int>> expected;
            for (const auto& slot : model) {
                if (slot) expected.push_back(*slot);
            }
            std::vector<std::pair<std::string, int>> actual;
            for (const auto& [k, v] : map) actual.emplace_back(k, v);
            ASSERT_EQ(actual, expected) << "step " << step;
            for (const auto& [k, v] : expected) {
                ASSERT_NE(map.Find(k), nullptr) << k;
                ASSERT_EQ(*map.Find(k), v);
            }
        }
    }
}

} // namespace
} // namespace Mirvalen
