/*
 * Pins down the defaults of a data node, the rewriting of former provider names and the
 * process-wide container list. Node tests build their node in memory and read it back, while the
 * last one parses JSON and gets its node through the configuration tree. The container list lives
 * outside the nodes, so it is cleared around the tests, and the upgrade tests register the former
 * name they need.
 */
#include "data/data_config_node.h"

#include <gtest/gtest.h>

#include "core/config/config.h"
#include "core/config/register_config_types.h"
#include "core/json/json.h"
#include "core/json/serializer/register_json_types.h"

#include "core/reflection/reflection_utility.h"
#include "data/data_config_node_extensions.h"
#include "data/data_types.h"
#include "testing/framework/clean_framework.h"

namespace Mirvalen::Data {
namespace {

using Reflection::TypeRegistry;

// GoogleTest builds a new fixture for each test, so each gets its own framework. The container
// list is static and would carry over, hence the reset on both sides: before, against a list left
// by other tests, and after, so this one leaves none.
class DataConfigNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDataTypes(framework.Registry());
        DataConfigNodeExtensions::ResetAllDataContainersCache();
    }
    void TearDown() override { DataConfigNodeExtensions::ResetAllDataContainersCache(); }

    Testing::CleanFramework framework;
};

struct ContainerDefaults {
    const char* key;
    const char* identifier;
    SavingMode mode;
    bool serializeOnThread;
    const char* formatter;
    SerializationFormat format;
    bool profiles;
};

TEST_F(DataConfigNodeTest, NodeWithoutConfigurationHoldsTheBuiltInDefaults)
{
    const DataConfigNode node;
    EXPECT_EQ(node.Key(), "data");
    EXPECT_FALSE(node.SupportsGoogleSheets());
    EXPECT_EQ(node.version, 1);
    EXPECT_TRUE(node.allowClear);
    EXPECT_EQ(node.DefaultContainerKey(), "Local");
    EXPECT_EQ(node.DefaultLocalContainerKey(), "Local");
    EXPECT_EQ(node.DefaultCloudContainerKey(), "");
    EXPECT_TRUE(node.generatedDataContainers.empty());
    EXPECT_TRUE(node.reinitializeCoreOnProfileSwitch);
    EXPECT_TRUE(node.profiles.empty());
    EXPECT_FALSE(node.saveAllDataOnDeinitialization);
    EXPECT_TRUE(node.formerTypeNameDefinitions.empty());
    EXPECT_EQ(node.saveRequestBatcherTypeName, "TaskSaveRequestBatcher");

    // Both checks must stop the test, because the next lines index the list and dereference the
    // optional.
    ASSERT_EQ(node.dataContainers.size(), 1u);
    ASSERT_TRUE(node.internalDataContainer.has_value());
    const ContainerDefaults expected[] = {
        {"Local", "0", SavingMode::Minimal, true, "Mirvalen.Data.StringContainerToDictionaryProviderFormatter",
         SerializationFormat::Binary, true},
        {"Internal", "-1", SavingMode::ManualOnly, false, "Mirvalen.Data.DictionaryContainerFormatter",
         SerializationFormat::Json, false},
    };
    // Same order as the rows above: index 0 pairs the listed container with Local, index 1 the
    // internal one with Internal.
    const DataContainerConfiguration* containers[] = {&node.dataContainers[0], &*node.internalDataContainer};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].key);
        const DataContainerConfiguration& container = *containers[i];
        EXPECT_EQ(container.key, expected[i].key);
        EXPECT_EQ(container.uniqueDataIdentifier, expected[i].identifier);
        EXPECT_TRUE(container.initializeAutomatically);
        EXPECT_EQ(container.savingMode, expected[i].mode);
        EXPECT_FALSE(container.enableSaveBatching);
        EXPECT_EQ(container.saveBatchingDuration, 0.0333f);
        EXPECT_EQ(container.serializeOnThread, expected[i].serializeOnThread);
        EXPECT_FALSE(container.initializeConflictingContainers);
        EXPECT_TRUE(container.propertiesDefinitions.empty());
        EXPECT_TRUE(container.generatedPropertiesDefinitions.empty());
        ASSERT_EQ(container.dataContainerDefinitionHistory.size(), 1u);
        const DataContainerDefinition* current = container.CurrentDataContainerDefinition();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->providerTypeName, "Mirvalen.Data.KeepboxDataProvider");
        EXPECT_EQ(current->formatterTypeName, expected[i].formatter);
        EXPECT_EQ(current->serializationFormat, expected[i].format);
        EXPECT_EQ(current->enableProfileSupport, expected[i].profiles);
    }
}

// An empty history gives a null pointer rather than a default definition, so callers have to test
// the result.
TEST_F(DataConfigNodeTest, ContainerWithoutHistoryHasNoCurrentDefinition)
{
    DataContainerConfiguration container;
    EXPECT_EQ(container.CurrentDataContainerDefinition(), nullptr);
}

struct UpgradeCase {
    const char* name;
    int version;
    const char* provider;
    bool changed;
    const char* providerAfter;
};

TEST_F(DataConfigNodeTest, UpgradeRewritesFormerProviderNamesOfOldNodesOnly)
{
    // The target is registered with a part after the comma, yet the upgrade writes only the name
    // before it, as the first case expects.
    TypeRegistry::Current().AddFormerName("Mirvalen.Data.PlayerPrefsDataProvider",
                                          "Mirvalen.Data.KeepboxDataProvider, Mirvalen.Data");
    // Two conditions must meet: version 0 with the former name becomes KeepboxDataProvider, while
    // version 1 with the same name stays. A name that is already current or has no registered
    // replacement is left alone and reported as no change.
    const UpgradeCase cases[] = {
        {"old node, former name", 0, "Mirvalen.Data.PlayerPrefsDataProvider", true,
         "Mirvalen.Data.KeepboxDataProvider"},
        {"current node, former name", 1, "Mirvalen.Data.PlayerPrefsDataProvider", false,
         "Mirvalen.Data.PlayerPrefsDataProvider"},
        {"old node, current name", 0, "Mirvalen.Data.KeepboxDataProvider", false, "Mirvalen.Data.KeepboxDataProvider"},
        {"old node, unknown name", 0, "Mirvalen.Data.Nowhere", false, "Mirvalen.Data.Nowhere"},
    };
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataConfigNode node;
        node.version = c.version;
        // Refers into the node's own vectors, so UpgradeVersion must edit the entry in place for
        // the checks below to see it.
        auto& definition = node.dataContainers[0].dataContainerDefinitionHistory[0];
        definition.providerTypeName = c.provider;
        // The formatter and the internal container get names that could be rewritten too, which
        // shows the upgrade touches the provider of listed containers alone.
        definition.formatterTypeName = "Mirvalen.Data.PlayerPrefsDataProvider";
        node.internalDataContainer->dataContainerDefinitionHistory[0].providerTypeName = c.provider;

        EXPECT_EQ(node.UpgradeVersion(), c.changed);
        EXPECT_EQ(definition.providerTypeName, c.providerAfter);
        EXPECT_EQ(definition.formatterTypeName, "Mirvalen.Data.PlayerPrefsDataProvider"); // never upgraded
        EXPECT_EQ(node.internalDataContainer->dataContainerDefinitionHistory[0].providerTypeName, c.provider);
        // The version is not raised, so the return value is what tells a changed node from an
        // unchanged one.
        EXPECT_EQ(node.version, c.version);
    }
}

// The default keys do not follow the list: with Main as the one container left, both still answer
// Local.
TEST_F(DataConfigNodeTest, ReplacedContainerListKeepsTheDefaultKeys)
{
    DataConfigNode node;
    node.dataContainers = {DataConfigNode::DefaultLocalContainer()};
    node.dataContainers[0].key = "Main";
    EXPECT_EQ(node.DefaultContainerKey(), "Local");
    EXPECT_EQ(node.DefaultLocalContainerKey(), "Local");
}

TEST_F(DataConfigNodeTest, AllContainersListInternalThenListedThenGeneratedAndAreKeptForTheProcess)
{
    DataConfigNode node;
    GeneratedDataContainerConfiguration generated;
    generated.key = "Generated";
    node.generatedDataContainers.push_back(generated);
    // Comes before the first call with a node: had the null call kept its empty list, the size of
    // 3 below would fail.
    EXPECT_TRUE(DataConfigNodeExtensions::GetAllDataContainers(nullptr).empty());

    const auto& all = DataConfigNodeExtensions::GetAllDataContainers(&node);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->key, "Internal");
    EXPECT_EQ(all[1]->key, "Local");
    EXPECT_EQ(all[2]->key, "Generated");

    // This node holds only the listed Local container, so a list built from it would have 1 entry;
    // getting 3 proves it was not consulted.
    DataConfigNode other;
    other.internalDataContainer.reset();
    EXPECT_EQ(DataConfigNodeExtensions::GetAllDataContainers(&other).size(), 3u); // the kept list

    // Ends the life of the list `all` refers to, so `all` must not be read from here on.
    DataConfigNodeExtensions::ResetAllDataContainersCache();
    const auto& withoutInternal = DataConfigNodeExtensions::GetAllDataContainers(&other);
    ASSERT_EQ(withoutInternal.size(), 1u);
    EXPECT_EQ(withoutInternal[0]->key, "Local");
}

TEST_F(DataConfigNodeTest, FormerNodeTypeNameResolvesToTheDataConfiguration)
{
    const auto* type = Utility::ReflectionUtility::GetTypeIncludingFormerNames("Mirvalen.Data.Config.DataConfigNode");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FullName(), "Mirvalen.Data.DataConfigNode");
}

// The configuration tree upgrades the node it reads, before any reader sees it: a stored node of version 0 naming
// its provider by a former name is read with the current name.
TEST(DataConfigNodeReadTest, ConfigurationTreeUpgradesTheNodeItReads)
{
    // Without the fixture, this test registers its types and clears the container list itself; it
    // adds the JSON and configuration types, which the fixture does not register.
    Testing::CleanFramework framework;
    Serialization::Json::RegisterJsonTypes(framework.Registry());
    RegisterConfigTypes(framework.Registry());
    RegisterDataTypes(framework.Registry());
    DataConfigNodeExtensions::ResetAllDataContainersCache();
    TypeRegistry::Current().AddFormerName("Mirvalen.Data.PlayerPrefsDataProvider",
                                          "Mirvalen.Data.KeepboxDataProvider, Mirvalen.Data");
    const auto tree = Serialization::Json::GetPropertyTreeFromJson(R"({"data": {"version": 0, "dataContainers": [
        {"key": "Local", "dataContainerDefinitionHistory": [
            {"providerTypeName": "Mirvalen.Data.PlayerPrefsDataProvider"}]}]}})");
    Config config(std::move(*tree));
    const auto node = config.GetConfigNode<DataConfigNode>(DataConfigNode::ConfigKey);
    ASSERT_NE(node, nullptr);
    // One stored container gives one entry: the built-in Local container is not kept beside it.
    ASSERT_EQ(node->dataContainers.size(), 1u);
    EXPECT_EQ(node->dataContainers[0].dataContainerDefinitionHistory[0].providerTypeName,
              "Mirvalen.Data.KeepboxDataProvider");
    DataConfigNodeExtensions::ResetAllDataContainersCache();
}

} // namespace
} // namespace Mirvalen::Data
