/*
 * Checks the sequence helpers against small hand-worked cases: sort order and cycles, element
 * access, random picks and the component search. The sort tests describe dependencies as a map
 * from a name to the names it needs, and share one Sort helper. The random test draws from a
 * generator with a fixed seed, and the component test builds a small object tree on the engine
 * fixture.
 */
#include "core/utility/extension_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "testing/engine_fixture.h"

namespace Mirvalen {
namespace {

using Graph = std::map<std::string, std::vector<std::string>>;

// Adapts the map to the callback TopologicalSort expects. An item without an entry has no
// dependencies, so leaf names can be left out of the graph.
std::vector<std::string> Sort(const std::vector<std::string>& source, const Graph& graph, bool throwOnCycle)
{
    return ExtensionMethods::TopologicalSort(
        source,
        [&](const std::string& item) {
            const auto it = graph.find(item);
            return it == graph.end() ? std::vector<std::string>{} : it->second;
        },
        throwOnCycle);
}

TEST(ExtensionMethodsTest, TopologicalSortPutsDependenciesFirst)
{
    struct Case {
        std::vector<std::string> source;
        Graph graph;
        std::vector<std::string> expected;
    };
    // In the third case App comes first in the source but needs Ads, which needs Log, so the order
    // is Log, Ads, App. In the fourth, Hidden and Deeper are reached only through A and still
    // appear in the result.
    const Case cases[] = {
        {{"A", "B"}, {{"A", {"B"}}}, {"B", "A"}},
        {{"C", "A", "B"}, {}, {"C", "A", "B"}},
        {{"App", "Ads", "Log"}, {{"App", {"Ads", "Log"}}, {"Ads", {"Log"}}}, {"Log", "Ads", "App"}},
        {{"A"}, {{"A", {"Hidden"}}, {"Hidden", {"Deeper"}}}, {"Deeper", "Hidden", "A"}},
        {{"A", "B", "C"}, {{"C", {"A"}}, {"B", {"A"}}}, {"A", "B", "C"}},
        {{"A", "B"}, {{"A", {"B"}}, {"B", {"A"}}}, {"B", "A"}}, // a cycle, cut where it closes
    };
    for (const auto& c : cases) EXPECT_EQ(Sort(c.source, c.graph, false), c.expected);
}

TEST(ExtensionMethodsTest, TopologicalSortRefusesCyclesWhenAsked)
{
    const std::pair<std::vector<std::string>, Graph> cycles[] = {
        {{"A", "B"}, {{"A", {"B"}}, {"B", {"A"}}}},
        {{"Self"}, {{"Self", {"Self"}}}},
        {{"X"}, {{"X", {"Y"}}, {"Y", {"Z"}}, {"Z", {"X"}}}},
    };
    for (const auto& [source, graph] : cycles) EXPECT_THROW(Sort(source, graph, true), CyclicDependencyException);
    // The same error the service start order raises for a cycle.
    EXPECT_THROW(Sort({"Self"}, {{"Self", {"Self"}}}, true), InvalidOperationException);
    // A visits B, and B comes back to A, which is visited but not done; the message therefore
    // names A, where the cycle closes.
    try {
        Sort({"A", "B"}, {{"A", {"B"}}, {"B", {"A"}}}, true);
    } catch (const CyclicDependencyException& error) {
        EXPECT_STREQ(error.what(), "Cyclic dependency found on item 'A'");
    }
    // A shared dependency reached twice is no cycle.
    EXPECT_EQ(Sort({"A", "B"}, {{"A", {"L"}}, {"B", {"L"}}}, true), (std::vector<std::string>{"L", "A", "B"}));
}

TEST(ExtensionMethodsTest, SmallListOperations)
{
    EXPECT_EQ(ExtensionMethods::Yield(5), std::vector<int>{5});
    EXPECT_EQ(ExtensionMethods::Last(std::vector<int>{1, 2, 3}), 3);
    EXPECT_EQ(ExtensionMethods::Last(std::vector<std::string>{}), "");
    EXPECT_EQ(ExtensionMethods::Last(static_cast<const std::vector<int>*>(nullptr)), 0);

    std::vector<int> list{1, 2, 3};
    ExtensionMethods::Swap(list, 0, 2);
    EXPECT_EQ(list, (std::vector<int>{3, 2, 1}));
    EXPECT_THROW(ExtensionMethods::Swap(list, 0, 3), std::out_of_range);

    const std::vector<std::string> words{"apple", "avocado", "banana", "blueberry", "cherry"};
    // Keys are the first letters: avocado repeats a and blueberry repeats b, so both drop out.
    EXPECT_EQ(ExtensionMethods::DistinctBy(words, [](const std::string& w) { return w.front(); }),
              (std::vector<std::string>{"apple", "banana", "cherry"}));
}

TEST(ExtensionMethodsTest, RandomPickAndShuffleStayWithinTheList)
{
    std::mt19937 generator(7);
    const std::vector<int> prizes{10, 20, 30};
    std::vector<int> picked;
    // With three prizes, the chance that 200 uniform draws miss a given one is (2/3)^200,
    // practically zero.
    for (int i = 0; i < 200; ++i) picked.push_back(ExtensionMethods::PickRandom(prizes, generator));
    for (int prize : prizes) EXPECT_NE(std::find(picked.begin(), picked.end(), prize), picked.end());
    EXPECT_EQ(ExtensionMethods::PickRandom(std::vector<int>{}), 0);

    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[static_cast<std::size_t>(i)] = i;
    auto shuffled = deck;
    ExtensionMethods::Shuffle(shuffled, generator);
    EXPECT_NE(shuffled, deck);
    // The deck was built in ascending order, so sorting must give it back exactly; a lost or
    // doubled card would show.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, deck);
    std::vector<int> one{1};
    ExtensionMethods::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{1});
}


struct Marker : Platform::Component {};

class FirstComponentsTest : public Testing::EngineTest {};

// Root with children a (marked, with a marked child), b (unmarked, with marked grandchildren b1 and b2) and c.
TEST_F(FirstComponentsTest, NearestComponentOfEachBranchInChildOrder)
{
    auto& root = Make("root");
    auto& rootMarker = root.AddComponent<Marker>();
    auto& a = Make("a", &root.GetTransform());
    auto& aMarker = a.AddComponent<Marker>();
    // Lies below the marked a, so the search must stop before reaching it.
    Make("a1", &a.GetTransform()).AddComponent<Marker>();
    auto& b = Make("b", &root.GetTransform());
    auto& b1 = Make("b1", &b.GetTransform()).AddComponent<Marker>();
    // The unmarked bx puts b2 one level deeper than b1, so the search must recurse twice on this
    // branch.
    auto& b2 = Make("b2", &Make("bx", &b.GetTransform()).GetTransform()).AddComponent<Marker>();
    Make("c", &root.GetTransform());
    // The search starts at the children, so root's own marker is not in the result.
    EXPECT_EQ(ExtensionMethods::GetFirstComponents<Marker>(rootMarker), (std::vector<Marker*>{&aMarker, &b1, &b2}));
    EXPECT_TRUE(ExtensionMethods::GetFirstComponents<Marker>(b1).empty());
}

} // namespace
} // namespace Mirvalen
