/*
 * Checks generic data from both ends: filling a tree from a node and writing a node from such a
 * tree, then how fields are classified, and finally how the older flat object lists become a tree.
 * The fixture registers a small abstract type, a class derived from it and a node holding both a
 * generic and an ordinary field. Expected results are compared as exact JSON text, so the order of
 * keys is part of what is tested.
 */
#include "core/json/serializer/json_generic_data.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/json/serializer/json_attributes.h"
#include "core/json/serializer/json_objects.h"
#include "core/json/serializer/legacy_generic_data_converter.h"
#include "core/json/serializer/register_json_types.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::Serialization::Json {
namespace {

using Reflection::TypeRegistry;

struct Reward {
    virtual ~Reward() = default;
    std::string label;
    virtual int Amount() const = 0;
};
struct Coins : Reward {
    int Amount() const override { return count; }
    int count = 0;
};

// A configuration node that keeps its reward as generic data.
struct Node : IGenericDataProvider {
    std::shared_ptr<PropertyTree> GenericData() override { return data; }
    void MarkDirty() override {}
    void UpdateIfDirty() override {}
    std::shared_ptr<PropertyTree> GetGenericData(const std::string& path) override { return data->GetPropertyTree(path); }
    std::shared_ptr<PropertyTree> GetOrCreateGenericData(const std::string& path) override
    {
        return GetGenericData(path);
    }

    // Declared as the abstract base, so the concrete type must travel in the data for the value to
    // be written.
    std::shared_ptr<Reward> reward;
    std::vector<int> levels;
    std::shared_ptr<PropertyTree> data = std::make_shared<PropertyTree>();
};

class GenericDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = framework.Registry();
        RegisterJsonTypes(registry);
        registry.Class<Reward>("Tests.Reward", "Tests").Field<&Reward::label>("label");
        // The registered name and module reappear in the trees as "Tests.Coins, Tests".
        registry.Class<Coins>("Tests.Coins", "Tests").Base<Reward>().Field<&Coins::count>("count");
        registry.Class<Node>("Tests.Node", "Tests")
            .Implements<IGenericDataProvider>()
            .Field<&Node::reward>("reward", GenericObjectAttribute{})
            .Field<&Node::levels>("levels")
            .NonPublicField<&Node::data>("data");
    }

    ::Testing::CleanFramework framework;
};

TEST_F(GenericDataTest, FilledGenericDataIsWhatTheNodeWrites)
{
    Node source;
    auto coins = std::make_shared<Coins>();
    coins->count = 25;
    coins->label = "gold";
    source.reward = coins;
    source.levels = {1, 2};
    auto data = std::make_shared<PropertyTree>();
    JsonSerializer::FillGenericDataForObject(&source, Reflection::RefOf(source), *data);
    // The reward is marked generic, so its type and scalar texts are stored, with count ahead of
    // label because own fields precede inherited ones. The levels are ordinary integers and leave
    // only empty index nodes.
    EXPECT_EQ(GetJsonFromPropertyTree(*data),
              R"({"reward":{"core_InstanceType":"Tests.Coins, Tests","count":{"core_InstanceValue":"25"},)"
              R"("label":{"core_InstanceValue":"gold"}},"levels":{"0":{},"1":{}}})");

    // The node itself holds no reward: the generic data supplies it.
    Node node;
    // The levels differ from the source on purpose: the output must show [3] from the node's own
    // field, while the reward comes from the tree, with 25 as a number again because count is an
    // int.
    node.data = data;
    node.levels = {3};
    EXPECT_EQ(Json::SerializeToString(node),
              R"({"reward":{"core_InstanceType":"Tests.Coins, Tests","count":25,"label":"gold"},"levels":[3]})");
}

TEST_F(GenericDataTest, GenericFieldWithoutProviderIsLeftOutWithAnError)
{
    // Lacks the provider interface, so the generic field has no tree to be written from.
    struct Plain {
        std::shared_ptr<Reward> reward;
        int count = 1;
    };
    TypeRegistry::Current().Class<Plain>("Tests.Plain", "Tests")
        .Field<&Plain::reward>("reward", GenericObjectAttribute{})
        .Field<&Plain::count>("count");
    ::Testing::LogCapture log;
    // Only the generic field is dropped; the rest of the object is still written.
    EXPECT_EQ(Json::SerializeToString(Plain{}), R"({"count":1})");
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "Could not serialize generic data of the reward"));
}

TEST_F(GenericDataTest, SupportFollowsTheDeclaredType)
{
    const auto* node = TypeRegistry::Current().Find("Tests.Node");
    EXPECT_EQ(JsonUtility::GetSerializationSupportForField(node->Fields()[0]), SerializationSupport::CoreGeneric);
    EXPECT_EQ(JsonUtility::GetSerializationSupportForField(node->Fields()[1]), SerializationSupport::Vantle);
    // The node registers three fields, but `data` is non-public and carries no mark, so two
    // remain.
    EXPECT_EQ(JsonUtility::GetCorePropertySourceFieldsForType(node).size(), 2u);
}

struct LegacyNode : ILegacyGenericDataProvider {
    const std::vector<GenericObjectNode>& GenericObjects() const override { return objects; }
    const std::vector<GenericObjectNode>& RootGenericObjects() const override { return roots; }
    std::vector<GenericObjectNode> objects;
    std::vector<GenericObjectNode> roots;
};

TEST_F(GenericDataTest, LegacyNodesConvertIntoTheGenericDataTree)
{
    LegacyNode legacy;
    // Objects refer to each other by their first member. The second holds JSON text in place of a
    // plain value, and the last links to itself to form a cycle.
    legacy.objects = {
        {"a", "", "5", "System.Int32", {}},
        {"b", "", R"({"x":1,"type":"T"})", "", {}},
        {"loop", "", "", "", {{"self", "loop"}}},
    };
    // Covers the root cases: unnamed links that become the indexes "0" and "1", a link to an
    // absent object that adds nothing, a path with a slash that becomes nested nodes, and the
    // "type" and "empty" roots, which do not show up in the result.
    legacy.roots = {
        {"r", "rewards", "", "List", {{"", "a"}, {"", "b"}, {"", "missing"}}},
        {"v", "settings/volume", "0.5", "", {}},
        {"t", "type", "ignored", "", {}},
        {"e", "empty", "", "", {}},
        {"l", "loop", "", "", {{"next", "loop"}}},
    };
    ::Testing::LogCapture log;
    const auto tree = LegacyGenericDataConverter::ConvertLegacyGenericDataToContainer(legacy);
    const std::string text = GetJsonFromPropertyTree(*tree);
    // The text is cut before the "loop" entry, since the cycle is unrolled until the depth limit
    // and would make the expected string very long.
    EXPECT_EQ(text.substr(0, text.find(",\"loop\"")),
              R"({"rewards":{"core_InstanceType":"List","0":{"core_InstanceValue":"5","core_InstanceType":"System.Int32"},)"
              R"("1":{"type":"T","x":{"core_InstanceValue":"1"}}},"settings":{"volume":{"core_InstanceValue":"0.5"}})");
    // The cycle must end with a logged error, not with endless recursion.
    EXPECT_TRUE(log.Contains(Platform::LogType::Error, "nested deeper than"));
}

} // namespace
} // namespace Mirvalen::Serialization::Json
