/*
 * Checks how a configuration tree hands out shared typed objects and keeps them current. Most
 * tests build a Config from literal JSON, request a node by key, sometimes patch the tree through
 * Update, and then compare the node's fields, the tree's stored text and the captured log. This
 * relies on the fixture registering the node types in a fresh registry before the first request,
 * because reading and patching go through those registrations. The last test works on a
 * SerializedConfigNode directly, with no tree behind it.
 */
#include "core/config/config.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/diagnostics_config.h"
#include "core/config/register_config_types.h"
#include "core/config/serialized_config_node.h"
#include "core/config/services_facade_config_node.h"
#include "core/json/json.h"
#include "core/json/serializer/json_attributes.h"
#include "core/reflection/ordered_dictionary.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen {
namespace {

using Platform::LogType;
using Reflection::OrderedDictionary;
using Reflection::TypeRegistry;

// JSON refers to these by the member names given to the registry in SetUp, both as values
// ("lane":"Right") and as dictionary keys ("speeds":{"Middle":30}).
enum class Lane { Left, Middle, Right };

// Registered as a Class, unlike Offset. It is held by value, by pointer and in a list, so one type
// covers patching in place, filling a null pointer and creating list elements.
struct Tuning {
    int grip = 1;
    std::string label = "stock";
};

// Registered as a Struct, which gives it different treatment: a first read fills it from the
// subtree, while a live patch passes over it and leaves x as it was.
struct Offset {
    int x = 0;
};

// One node with a field for each kind of value the tree must read and patch. The initial values
// matter, since the tests take an untouched count of 3 or values of 1, 2, 3 as proof that nothing
// was written.
class TestNode : public ConfigNode {
public:
    std::string title = "title";
    int count = 3;
    Lane lane = Lane::Left;
    std::vector<int> values{1, 2, 3};
    std::vector<std::shared_ptr<Tuning>> tunings;
    OrderedDictionary<Lane, int> speeds;
    Tuning tuning;
    std::shared_ptr<Tuning> spare;
    Offset offset;
    int laps = 1;      // JSON key "lapCount"
    Tuning pitTuning;  // JSON key "pit"
    // Not registered as a field, so JSON cannot reach it; a test sets it directly to make the node
    // refuse live updates.
    bool acceptUpdates = true;
    int contentUpdates = 0;

    std::string Key() const override { return "test"; }
    bool WantsExternalUpdates() const override { return acceptUpdates; }

protected:
    // Counts runs of the hook, which NotifyUpdatedExternally calls before it raises
    // UpdatedExternally.
    void OnContentExternallyUpdated() override { ++contentUpdates; }
};

// Shares the key "test" with TestNode, but neither type derives from the other, so an object
// cached as one can never be viewed as the other.
class OtherNode : public ConfigNode {
public:
    int other = 0;
    std::string Key() const override { return "test"; }
};

// Has no Key of its own: the tree finds it under the full name it is registered with,
// "Tests.Logging.LoggerNode".
class LoggerNode : public JsonConfigNode {
public:
    int level = 0;
};

// The parsed tree is dereferenced unchecked and its maps are moved into the Config, so callers
// pass well-formed JSON objects.
std::shared_ptr<Config> MakeConfig(std::string_view json)
{
    return std::make_shared<Config>(std::move(*Serialization::Json::GetPropertyTreeFromJson(json)));
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = framework.Registry();
        // Brings in the core's own node types, which the diagnostics and services facade tests
        // request.
        RegisterConfigTypes(registry);
        registry.Enum<Lane>("Tests.Lane", "Tests")
            .Member("Left", Lane::Left)
            .Member("Middle", Lane::Middle)
            .Member("Right", Lane::Right);
        registry.Class<Tuning>("Tests.Tuning", "Tests").Field<&Tuning::grip>("grip").Field<&Tuning::label>("label");
        registry.Struct<Offset>("Tests.Offset", "Tests").Field<&Offset::x>("x");
        // The last two fields carry a JSON name that differs from the registered one: laps is read
        // from "lapCount" and pitTuning from "pit". Both reading and live patching must go by the
        // JSON name.
        registry.Class<TestNode>("Tests.TestNode", "Tests")
            .Base<ConfigNode>()
            .Field<&TestNode::title>("title")
            .Field<&TestNode::count>("count")
            .Field<&TestNode::lane>("lane")
            .Field<&TestNode::values>("values")
            .Field<&TestNode::tunings>("tunings")
            .Field<&TestNode::speeds>("speeds")
            .Field<&TestNode::tuning>("tuning")
            .Field<&TestNode::spare>("spare")
            .Field<&TestNode::offset>("offset")
            .Field<&TestNode::laps>("laps", Serialization::Json::SerializeToJsonAsAttribute{"lapCount"})
            .Field<&TestNode::pitTuning>("pitTuning", Serialization::Json::SerializeToJsonAsAttribute{"pit"});
        registry.Class<OtherNode>("Tests.OtherNode", "Tests").Base<ConfigNode>().Field<&OtherNode::other>("other");
        registry.Class<LoggerNode>("Tests.Logging.LoggerNode", "Tests")
            .Base<JsonConfigNode>()
            .Field<&LoggerNode::level>("level");
    }

    Testing::CleanFramework framework;
    Testing::LogCapture log;
};

// Only keys present in the subtree are written. With "tuning":{"grip":5} the grip becomes 5 while
// label keeps "stock", and count stays 3. A list is replaced and not appended to: [7,8] gives two
// values, not five.
TEST_F(ConfigTest, NodeReadsItsSubtreeAndKeepsDefaultsForMissingFields)
{
    auto config = MakeConfig(R"({"test":{"title":"Rally","lane":"Right","values":[7,8],"offset":{"x":4},
        "tuning":{"grip":5},"spare":{"label":"spare"},"speeds":{"Middle":30}}})");
    auto node = config->GetConfigNode<TestNode>("test");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->title, "Rally");
    EXPECT_EQ(node->count, 3);
    EXPECT_EQ(node->lane, Lane::Right);
    EXPECT_EQ(node->values, (std::vector<int>{7, 8}));
    EXPECT_EQ(node->offset.x, 4);
    EXPECT_EQ(node->tuning.grip, 5);
    EXPECT_EQ(node->tuning.label, "stock");
    ASSERT_TRUE(node->spare);
    EXPECT_EQ(node->spare->label, "spare");
    ASSERT_TRUE(node->speeds.Find(Lane::Middle));
    EXPECT_EQ(*node->speeds.Find(Lane::Middle), 30);
}

TEST_F(ConfigTest, TwoReadersOfOneKeyShareTheNodeAndSeeALivePatch)
{
    auto config = MakeConfig(R"({"test":{"count":4}})");
    auto first = config->GetConfigNode<TestNode>("test");
    auto second = config->GetConfigNode<TestNode>("test");
    ASSERT_EQ(first, second);

    // The event and the content hook are counted separately, so a patch that notified twice or
    // skipped one of them would show.
    int raised = 0;
    first->UpdatedExternally.Add([&] { ++raised; });
    config->Update(*Serialization::Json::GetPropertyTreeFromJson(R"({"test":{"count":9}})"));
    EXPECT_EQ(second->count, 9);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(first->contentUpdates, 1);
    // The patch must land in the tree as well as in the object, or a node read afresh later would
    // return to 4. The tree holds the number as text.
    EXPECT_EQ(config->GetProperty("test/count")->Value(), "9");
}

// A patch that looked fields up by their registered names would find no "lapCount" or "pit", log
// "Could not find field" and leave laps at 2.
TEST_F(ConfigTest, LivePatchOfAliasedFieldsChangesThemInPlace)
{
    auto config = MakeConfig(R"({"test":{"lapCount":2,"pit":{"grip":1}}})");
    auto node = config->GetConfigNode<TestNode>("test");
    ASSERT_EQ(node->laps, 2);
    int raised = 0;
    node->UpdatedExternally.Add([&] { ++raised; });
    config->Update(*Serialization::Json::GetPropertyTreeFromJson(R"({"test":{"lapCount":5,"pit":{"grip":8}}})"));
    EXPECT_EQ(node->laps, 5);
    EXPECT_EQ(node->pitTuning.grip, 8);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(log.Contains(LogType::Error, "Could not find field"));
}

TEST_F(ConfigTest, NodeIsReadAfreshOnceNoReaderHoldsIt)
{
    auto config = MakeConfig(R"({"test":{"count":4}})");
    // The returned pointer is a temporary and the tree keeps only a weak reference, so the object
    // dies at the end of this statement and takes the 100 with it. The next request reads 4 from
    // the subtree again.
    config->GetConfigNode<TestNode>("test")->count = 100;
    EXPECT_EQ(config->GetConfigNode<TestNode>("test")->count, 4);

    auto held = config->GetConfigNode<TestNode>("test");
    // The old object is still held here, so its address cannot be reused and the inequality below
    // really means a second object was made.
    config->ClearWeakReferences();
    EXPECT_NE(config->GetConfigNode<TestNode>("test"), held);
}

TEST_F(ConfigTest, UnrelatedTypeForACachedKeyGivesAFreshUncachedObject)
{
    auto config = MakeConfig(R"({"test":{"count":4}})");
    auto node = config->GetConfigNode<TestNode>("test");
    // The cache already holds a live TestNode for this subtree. The request is still answered with
    // an OtherNode, but an error is logged and the new object is not cached.
    auto other = config->GetConfigNode<OtherNode>("test");
    ASSERT_TRUE(other);
    EXPECT_TRUE(log.Contains(LogType::Error, "incompatible with instance cache (type 'Tests.TestNode')"));
    // The first OtherNode is still alive, so getting a different pointer shows it was never
    // stored. The next check shows that the TestNode entry was not displaced either.
    EXPECT_NE(config->GetConfigNode<OtherNode>("test"), other);
    EXPECT_EQ(config->GetConfigNode<TestNode>("test"), node);
}

TEST_F(ConfigTest, MissingKeyGivesASharedDefaultObject)
{
    auto config = MakeConfig(R"({})");
    auto node = config->GetConfigNode<DiagnosticsConfig>("diagnostics");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->throwExceptions);
    EXPECT_EQ(config->GetConfigNode<DiagnosticsConfig>("diagnostics"), node);
    // Two requests but one message: the second is served from the shared default object without
    // logging again.
    EXPECT_EQ(log.Count(LogType::Info), 1u);
    EXPECT_TRUE(log.Contains(LogType::Info, "Could not find property tree data under diagnostics. Defaulting values!"));
}

TEST_F(ConfigTest, ServicesFacadeNodeDefaults)
{
    // The Config is a temporary that is gone after this line; the node lives on because the
    // returned pointer owns it.
    auto facade = MakeConfig("{}")->GetConfigNode<Initialization::ServicesFacadeConfigNode>("servicesFacade");
    EXPECT_TRUE(facade->initializeCoreAutomatically);
    EXPECT_EQ(facade->remoteConfigHandlerTypeName, "Mirvalen.Initialization.PluginsRemoteConfigHandler");
    EXPECT_FALSE(facade->waitForRemoteConfig);
    EXPECT_TRUE(facade->ignoredInitializationFailureTypes.empty());
}

// On a first read, a marker naming a type that does not fit is passed over and the declared or
// requested type is made instead, with its remaining fields still read: grip becomes 2 and other
// becomes 5.
TEST_F(ConfigTest, TypeMarkerNeverMakesAnUnfitType)
{
    auto config = MakeConfig(R"({"test":{"spare":{"core_InstanceType":"Tests.OtherNode","grip":2}},
        "other":{"core_InstanceType":"Tests.TestNode","other":5}})");
    auto node = config->GetConfigNode<TestNode>("test");
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->spare);
    EXPECT_EQ(node->spare->grip, 2);
    auto other = config->GetConfigNode<OtherNode>("other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->other, 5);
}

// A live patch is stricter than a first read: with the same unfit marker the null field stays
// null, grip is not applied anywhere, and an error is logged.
TEST_F(ConfigTest, MarkerInALivePatchMustNameARegisteredTypeThatFits)
{
    auto config = MakeConfig(R"({"test":{}})");
    auto node = config->GetConfigNode<TestNode>("test");
    config->Update(*Serialization::Json::GetPropertyTreeFromJson(
        R"({"test":{"spare":{"core_InstanceType":"Tests.OtherNode","grip":2}}})"));
    EXPECT_FALSE(node->spare);
    EXPECT_TRUE(log.Contains(LogType::Error, "'Tests.OtherNode' is not a registered type"));
}

TEST_F(ConfigTest, JsonConfigNodeIsKeyedByItsFullTypeName)
{
    auto config = MakeConfig(R"({"Tests.Logging.LoggerNode":{"level":2}})");
    EXPECT_EQ(Config::GetConfigNodeKey<LoggerNode>(), "Tests.Logging.LoggerNode");
    EXPECT_EQ(config->GetConfigNode<LoggerNode>()->level, 2);

    // TestNode derives from ConfigNode and not from JsonConfigNode, so GetConfigNodeKey has no
    // name to give and the request ends in null plus an error.
    EXPECT_FALSE(config->GetConfigNode<TestNode>());
    EXPECT_TRUE(log.Contains(LogType::Error, "Unable to retrieve config node key for config node of type 'Tests.TestNode'"));
}

// One row of the live update table: a patch applied to a default TestNode and what must hold
// afterwards. check is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct LiveUpdateCase {
    const char* name;
    const char* patch;
    void (*check)(const TestNode&);
    const char* errorFragment; // nullptr: no error expected
};

TEST_F(ConfigTest, LiveUpdateWritesFieldsInPlace)
{
    // Worked list cases: index 5 on the three values 1, 2, 3 grows the list to six, with zeros at
    // 3 and 4 and the 9 at 5. Index 4000000000 is refused with an error, yet "0":5 in the same
    // patch still applies, giving 5, 2, 3.
    const LiveUpdateCase cases[] = {
        {"null clears a string", R"({"test":{"title":"NULL"}})", [](const TestNode& n) { EXPECT_EQ(n.title, ""); },
         nullptr},
        {"null does not parse as an integer", R"({"test":{"count":"null"}})",
         [](const TestNode& n) { EXPECT_EQ(n.count, 3); }, "Could not parse value 'null' of `count`"},
        {"enum by name", R"({"test":{"lane":"Middle"}})", [](const TestNode& n) { EXPECT_EQ(n.lane, Lane::Middle); },
         nullptr},
        {"list grows to the largest index", R"({"test":{"values":{"5":9}}})",
         [](const TestNode& n) { EXPECT_EQ(n.values, (std::vector<int>{1, 2, 3, 0, 0, 9})); }, nullptr},
        {"huge list index is refused", R"({"test":{"values":{"4000000000":9,"0":5}}})",
         [](const TestNode& n) { EXPECT_EQ(n.values, (std::vector<int>{5, 2, 3})); }, "List indices"},
        {"list of objects gets new elements", R"({"test":{"tunings":{"1":{"grip":7}}}})",
         [](const TestNode& n) {
             // Patching index 1 of an empty list makes two slots; slot 0 was not mentioned and
             // stays null. The size is asserted first because a failed ASSERT leaves the lambda
             // before the indexing below.
             ASSERT_EQ(n.tunings.size(), 2u);
             EXPECT_FALSE(n.tunings[0]);
             ASSERT_TRUE(n.tunings[1]);
             EXPECT_EQ(n.tunings[1]->grip, 7);
         },
         nullptr},
        {"enum-keyed dictionary", R"({"test":{"speeds":{"Right":12}}})",
         [](const TestNode& n) { EXPECT_EQ(*n.speeds.Find(Lane::Right), 12); }, nullptr},
        {"unknown field is skipped, the rest applied", R"({"test":{"nope":1,"count":8}})",
         [](const TestNode& n) { EXPECT_EQ(n.count, 8); }, "Could not find field `nope` for object of type <Tests.TestNode>"},
        {"nested object in place", R"({"test":{"tuning":{"label":"sport"}}})",
         [](const TestNode& n) {
             EXPECT_EQ(n.tuning.label, "sport");
             // The patch names only label, so grip must survive; replacing the whole object would
             // hide behind equal defaults only if grip were not checked along with a changed
             // label.
             EXPECT_EQ(n.tuning.grip, 1);
         },
         nullptr},
        {"null field gets a new object", R"({"test":{"spare":{"grip":4}}})",
         [](const TestNode& n) {
             ASSERT_TRUE(n.spare);
             EXPECT_EQ(n.spare->grip, 4);
         },
         nullptr},
        {"value-type member is skipped", R"({"test":{"offset":{"x":6}}})",
         [](const TestNode& n) { EXPECT_EQ(n.offset.x, 0); }, nullptr},
        {"type marker leaves the object alone", R"({"test":{"core_InstanceType":"Tests.TestNode","count":8}})",
         [](const TestNode& n) { EXPECT_EQ(n.count, 3); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Each case gets its own tree and node, so no case sees values written by an earlier one.
        // The log is cleared before the node is made, so an error while reading it would count
        // too.
        auto config = MakeConfig(R"({"test":{}})");
        auto node = config->GetConfigNode<TestNode>("test");
        config->Update(*Serialization::Json::GetPropertyTreeFromJson(c.patch));
        c.check(*node);
        if (c.errorFragment) {
            EXPECT_TRUE(log.Contains(LogType::Error, c.errorFragment));
        } else {
            // Cases without an expected fragment demand no error at all, which also catches
            // unrelated complaints about a valid patch.
            EXPECT_EQ(log.Count(LogType::Error), 0u);
        }
    }
}

// Refusing updates protects only the object: its fields stay put and no event fires, while the
// tree still takes the patch and holds "8".
TEST_F(ConfigTest, NodeThatRefusesExternalUpdatesKeepsItsValues)
{
    auto config = MakeConfig(R"({"test":{}})");
    auto node = config->GetConfigNode<TestNode>("test");
    node->acceptUpdates = false;
    int raised = 0;
    node->UpdatedExternally.Add([&] { ++raised; });
    config->Update(*Serialization::Json::GetPropertyTreeFromJson(R"({"test":{"count":8}})"));
    EXPECT_EQ(node->count, 3);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(config->GetProperty("test/count")->Value(), "8");
}


class RewardsNode : public SerializedConfigNode {
public:
    std::string Key() const override { return "rewards"; }
};

// Uses TEST and not the fixture, since the node parses its own text and needs no registered types.
TEST(SerializedConfigNodeTest, GenericDataIsParsedOnFirstUseAndWrittenBackOnlyWhenDirty)
{
    RewardsNode node;
    node.serializedGenericData = R"({"daily":{"coins":"25"}})";
    ASSERT_NE(node.GetGenericData("daily"), nullptr);
    EXPECT_EQ(node.GetGenericData("daily")->GetProperty("coins")->Value(), "25");
    // Plain lookups create nothing: a missing subtree gives null, while the empty path gives the
    // root.
    EXPECT_EQ(node.GetGenericData("daily/bonus"), nullptr);
    EXPECT_EQ(node.GetGenericData("weekly"), nullptr);
    EXPECT_EQ(node.GetGenericData(""), node.GenericData());
    // A value in the way is no subtree to make.
    EXPECT_EQ(node.GetOrCreateGenericData("daily/coins/extra"), nullptr);

    // The new subtree is attached to the node's parsed data, so a later lookup returns this same
    // object and edits through the pointer need no write-back call.
    auto bonus = node.GetOrCreateGenericData("daily/bonus");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(node.GetGenericData("daily/bonus"), bonus);
    bonus->AddProperty("chest", "1");
    node.UpdateIfDirty();
    EXPECT_EQ(node.serializedGenericData, R"({"daily":{"coins":"25"}})"); // not marked: the text stays
    node.MarkDirty();
    // Serialization writes the text because the node was marked. The existing entry comes first
    // and the added subtree follows, with its later-added chest inside.
    node.OnWillSerialize();
    EXPECT_EQ(node.serializedGenericData, R"({"daily":{"coins":"25","bonus":{"chest":"1"}}})");

    RewardsNode empty;
    empty.serializedGenericData = "not json";
    Testing::LogCapture log;
    // Unreadable text is found only at this first use, after the capture has begun. The result is
    // an empty tree and a logged error, not null.
    ASSERT_NE(empty.GenericData(), nullptr);
    EXPECT_TRUE(empty.GenericData()->PropertyTrees().Empty());
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not read the generic data of config node 'rewards'"));
}

} // namespace
} // namespace Mirvalen
