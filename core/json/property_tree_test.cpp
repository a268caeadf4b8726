/*
 * Checks the property tree through its public members, mostly on trees read from JSON text and
 * compared after writing them back. Covered are key and path resolution, creation along a path,
 * refusal of taken keys under both error policies, event counts and order, the merge rules of
 * Update, and subscribing from several threads while the event is raised. Tests that depend on the
 * error policy hold a ThrowPolicy for their duration, because that policy is shared by the whole
 * process.
 */
#include "core/json/property_tree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/exceptions.h"
#include "core/json/json.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

using Serialization::Json::GetJsonFromPropertyTree;
using Serialization::Json::GetPropertyTreeFromJson;

// Switches the framework's error policy for one test and returns to the start-up state afterwards.
class ThrowPolicy {
public:
    explicit ThrowPolicy(bool throwExceptions)
    {
        Exceptions::Initialize(std::make_shared<SmartProperty<std::string>>(throwExceptions ? "true" : "false"));
    }
    ~ThrowPolicy() { Exceptions::Reset(); }
};

class PropertyTreePathTest : public testing::Test {
protected:
    // a/b/c (leaf), a whole key "x/y" on the root, and node "s" holding only subtrees.
    void SetUp() override
    {
        tree = GetPropertyTreeFromJson(R"({"x/y":"whole","a":{"b":{"c":"deep"}},"s":{"t":{"u":1}}})");
    }
    std::shared_ptr<PropertyTree> tree;
};

TEST_F(PropertyTreePathTest, ResolvesKeysAndPaths)
{
    struct Case {
        const char* key;
        bool containsProperty;
        bool containsTree;
        bool getsTree;
        bool getsProperty;
        bool warns;
    };
    // Misses differ by where the path ends: "a/b/missing" fails on its last segment and is silent,
    // "a/missing/c" lacks an inner node and warns. "s/t/u" passes through nodes without properties
    // of their own, which must not end the search early.
    const Case cases[] = {
        {"a", false, true, true, false, false},
        {"a/b", false, true, true, false, false},
        {"a/b/c", true, false, false, true, false},
        {"a/b/missing", false, false, false, false, false},
        {"a/missing/c", false, false, false, false, true},
        {"x/y", false, false, false, true, true}, // found whole by GetProperty only; the others split and miss "x"
        {"s/t/u", true, false, false, true, false},
        {"s/t", false, true, true, false, false},
        {"missing", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        Testing::LogCapture log;
        EXPECT_EQ(tree->ContainsPropertyKey(c.key), c.containsProperty) << c.key;
        EXPECT_EQ(tree->ContainsPropertyTreeKey(c.key), c.containsTree) << c.key;
        EXPECT_EQ(tree->ContainsKey(c.key), c.containsProperty || c.containsTree) << c.key;
        // Drops anything the Contains calls logged, so that the count below belongs to
        // GetPropertyTree alone.
        log.Clear();
        EXPECT_EQ(tree->GetPropertyTree(c.key) != nullptr, c.getsTree) << c.key;
        EXPECT_EQ(log.Count(Platform::LogType::Warning) > 0, c.warns) << c.key;
        EXPECT_EQ(tree->GetProperty(c.key) != nullptr, c.getsProperty) << c.key;
    }
}

TEST_F(PropertyTreePathTest, UnresolvablePathWarningNamesRemainingPath)
{
    Testing::LogCapture log;
    EXPECT_EQ(tree->GetPropertyTree("a/missing/c"), nullptr);
    // The root resolves "a" and passes "missing/c" on; the warning comes from that child and knows
    // only the part it was given.
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning, "Requested path missing/c cannot be resolved in property tree "));
}

TEST(PropertyTreeTest, GetOrCreateBuildsPathAndReturnsStoredProperty)
{
    PropertyTree tree;
    const auto created = tree.GetProperty("a/b", "v");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Value(), "v");
    // Equal pointers show that a lookup returns the stored object; the default "other" is ignored
    // once the leaf exists, and a value set through one pointer is seen through the path.
    EXPECT_EQ(tree.GetProperty("a/b"), created);
    EXPECT_EQ(tree.GetProperty("a/b", "other"), created);
    created->SetValue("w");
    EXPECT_EQ(tree.GetProperty("a/b")->Value(), "w");
}

TEST(PropertyTreeTest, AddConflictsFollowTheErrorPolicy)
{
    // With a throwing policy the error leaves as an exception; otherwise the same call returns
    // null or false. The checks after the branches run for both, since a refused add must leave
    // both maps as they were.
    for (const bool throwing : {true, false}) {
        ThrowPolicy policy(throwing);
        Testing::LogCapture log;
        PropertyTree tree;
        tree.AddPropertyTree("k", std::make_shared<PropertyTree>());
        tree.AddProperty("p", "1");
        const auto addProperty = [&] { return tree.AddProperty("k", "x"); };
        const auto addTree = [&] { return tree.AddPropertyTree("p", std::make_shared<PropertyTree>()); };
        const auto addSame = [&] { return tree.AddProperty("p", "2"); };
        if (throwing) {
            EXPECT_THROW(addProperty(), ArgumentException);
            try {
                addTree();
                ADD_FAILURE() << "no error";
            } catch (const ArgumentException& error) {
                EXPECT_STREQ(error.what(), "A property tree with the same key 'p' already exists in the property tree.");
            }
            try {
                addSame();
                ADD_FAILURE() << "no error";
            } catch (const ArgumentException& error) {
                EXPECT_STREQ(error.what(), "A property with the same key 'p' already exists in the property tree. "
                                           "Consider using AddOrUpdateProperty method if you want different behaviour.");
            }
        } else {
            EXPECT_EQ(addProperty(), nullptr);
            EXPECT_FALSE(addTree());
            EXPECT_EQ(addSame(), nullptr);
        }
        EXPECT_EQ(tree.GetProperty("p")->Value(), "1");
        EXPECT_EQ(tree.GetProperty("k"), nullptr);
        EXPECT_EQ(tree.Properties().Size(), 1u);
        EXPECT_EQ(tree.PropertyTrees().Size(), 1u);
    }
}

TEST(PropertyTreeTest, RepeatedKeyInDocumentKeepsFirstWhenNotThrowing)
{
    ThrowPolicy policy(false);
    Testing::LogCapture log;
    const auto tree = GetPropertyTreeFromJson(R"({"a":1,"a":2,"b":{},"b":3})");
    // The second "a" is refused by the leaf already there and the leaf "b" by the subtree "b", so
    // the first of each pair is written back.
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"a":1,"b":{}})");
}

TEST(PropertyTreeTest, ChangesRaiseObjectChangedAndMissingRemovalsDoNot)
{
    PropertyTree tree;
    int changes = 0;
    tree.ObjectChanged().Add([&] { ++changes; });
    tree.AddProperty("a", "1");
    tree.AddPropertyTree("t", std::make_shared<PropertyTree>());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(tree.RemoveProperty("missing"));
    EXPECT_FALSE(tree.RemovePropertyTree("missing"));
    EXPECT_EQ(changes, 2);
    tree.AddOrUpdateProperty("a", "1"); // unchanged value still counts as a change of the node
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(tree.RemoveProperty("a"));
    EXPECT_TRUE(tree.RemovePropertyTree("t"));
    // Two adds, one update and two removals make five; the two failed removals added nothing.
    EXPECT_EQ(changes, 5);
}

TEST(PropertyTreeTest, AddOrUpdateResolvesPathsButAddsWholeKeyOnThisNode)
{
    PropertyTree tree;
    const auto leaf = tree.GetProperty("a/b", "1");
    EXPECT_EQ(tree.AddOrUpdateProperty("a/b", "2"), leaf);
    EXPECT_EQ(leaf->Value(), "2");
    // No subtree "c" exists, so the path resolves to nothing and the text is stored as one whole
    // key on the root.
    const auto added = tree.AddOrUpdateProperty("c/d", "3");
    EXPECT_TRUE(tree.Properties().Contains("c/d"));
    EXPECT_EQ(added->Value(), "3");
}

class PropertyTreeUpdateTest : public testing::Test {
protected:
    std::shared_ptr<PropertyTree> Read(const char* text) { return GetPropertyTreeFromJson(text); }
};

TEST_F(PropertyTreeUpdateTest, AddsPatchObjectsAndChangesLeavesInPlace)
{
    const auto tree = Read(R"({"keep":1,"change":"old","node":{"x":1}})");
    const auto patch = Read(R"({"change":"new","added":true,"node":{"y":2},"fresh":{"z":3}})");
    const auto changed = tree->GetProperty("change");
    tree->Update(*patch);
    EXPECT_EQ(tree->GetProperty("change"), changed);
    EXPECT_EQ(changed->Value(), "new");
    // Identity, not equality of content: the patch's own objects now belong to both trees.
    EXPECT_EQ(tree->GetProperty("added"), patch->GetProperty("added"));
    EXPECT_EQ(tree->GetPropertyTree("fresh"), patch->GetPropertyTree("fresh"));
    // Properties are written before subtrees, so "added" comes ahead of "node" although it was
    // merged after it.
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"keep":1,"change":"new","added":true,"node":{"x":1,"y":2},"fresh":{"z":3}})");
}

TEST_F(PropertyTreeUpdateTest, ChangedLeafNotifiesAfterMergeWithPreviousValue)
{
    const auto tree = Read(R"({"a":"old","b":"same"})");
    int treeChanges = 0;
    tree->ObjectChanged().Add([&] { ++treeChanges; });
    std::vector<std::string> seen;
    tree->GetProperty("a")->ValueChangedFrom().Add([&](const std::string& now, const std::string& before) {
        seen.push_back(now + "<-" + before);
        // "late" is merged after "a", so finding it proves that the handler ran after the whole
        // node was merged.
        seen.push_back(tree->ContainsKey("late") ? "merged" : "during merge");
        EXPECT_EQ(treeChanges, 0); // leaves notify before the node's own event
    });
    int sameChanges = 0;
    tree->GetProperty("b")->ValueChanged().Add([&](const std::string&) { ++sameChanges; });
    tree->Update(*Read(R"({"a":"new","b":"same","late":1})"));
    EXPECT_EQ(seen, (std::vector<std::string>{"new<-old", "merged"}));
    EXPECT_EQ(sameChanges, 0);
    EXPECT_EQ(treeChanges, 1);
}

TEST_F(PropertyTreeUpdateTest, EachMergedNodeRaisesObjectChangedOnce)
{
    const auto tree = Read(R"({"n":{"m":{"v":1}},"other":{"w":1}})");
    int root = 0, n = 0, m = 0, other = 0;
    tree->ObjectChanged().Add([&] { ++root; });
    tree->GetPropertyTree("n")->ObjectChanged().Add([&] { ++n; });
    tree->GetPropertyTree("n/m")->ObjectChanged().Add([&] { ++m; });
    tree->GetPropertyTree("other")->ObjectChanged().Add([&] { ++other; });
    // The root, "n" and "n/m" each run their own Update and raise once at its end, however many
    // leaves changed in them; "other" is not in the patch and is never visited.
    tree->Update(*Read(R"({"n":{"m":{"v":2,"x":3},"y":4}})"));
    EXPECT_EQ(root, 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(PropertyTreeUpdateTest, NullReplacesSubtreeAndOtherValuesDoNot)
{
    Testing::LogCapture log;
    const auto tree = Read(R"({"x":{"a":1},"y":{"b":2}})");
    // A JSON null arrives as a leaf with the text "null", the one value allowed to replace a
    // subtree; 1 is refused, "y" keeps its content and a warning is logged.
    tree->Update(*Read(R"({"x":null,"y":1})"));
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"x":null,"y":{"b":2}})");
    EXPECT_TRUE(log.Contains(Platform::LogType::Warning,
                             "The change from PropertyTree to Property is not supported for values other than 'null'!"));
}

TEST_F(PropertyTreeUpdateTest, SubtreeReplacesProperty)
{
    const auto tree = Read(R"({"x":1})");
    tree->Update(*Read(R"({"x":{"a":2}})"));
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"x":{"a":2}})");
}

TEST_F(PropertyTreeUpdateTest, MergedLeafTakesPatchKindAndStaysValidJson)
{
    const auto tree = Read(R"({"n":1,"s":"text","b":true})");
    tree->Update(*Read(R"({"n":"one two","s":2,"b":null})"));
    // "n" was an unquoted number; had it kept that kind, the text one two would be written without
    // quotes and the result would not be JSON.
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"n":"one two","s":2,"b":null})");
    // No patch is involved here, so the leaf's kind has to follow from setting the text alone.
    tree->AddOrUpdateProperty("s", "not a number");
    EXPECT_EQ(GetJsonFromPropertyTree(*tree), R"({"n":"one two","s":"not a number","b":null})");
}

TEST(PropertyTreeConcurrencyTest, ConcurrentSubscriptionsWhileRaising)
{
    PropertyTree tree;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> subscribers;
    for (int t = 0; t < 4; ++t) {
        subscribers.emplace_back([&] {
            while (!stop.load()) {
                // Each thread removes its own token before it looks at stop again, so none is left
                // behind when it ends.
                const auto token = tree.ObjectChanged().Add([&] { calls.fetch_add(1); });
                tree.ObjectChanged().Remove(token);
            }
        });
    }
    const auto kept = tree.ObjectChanged().Add([&] { calls.fetch_add(1); });
    for (int i = 0; i < 2000; ++i) tree.OnObjectChanged();
    stop.store(true);
    for (auto& thread : subscribers) thread.join();
    // The kept handler is called in each of the 2000 raises; the short-lived ones can only add to
    // that, so the check is a lower bound.
    EXPECT_GE(calls.load(), 2000);
    EXPECT_TRUE(tree.ObjectChanged().Remove(kept));
    EXPECT_EQ(tree.ObjectChanged().Count(), 0u);
}

} // namespace
} // namespace Mirvalen
