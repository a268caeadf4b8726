/*
 * Checks the reader's lookups against small JSON documents, looking at both the answers and the
 * log entries that failed lookups leave. Most tests deserialize the node directly through Read,
 * while the extension test goes through Config because the merging happens there. The fixture
 * registers the service and state types first, since both deserializing and type lookups depend on
 * the registry. Tests that check logging create their LogCapture before the reader, so it sees
 * everything the lookups write.
 */
#include <gtest/gtest.h>

#include "core/config/config.h"

#include "core/json/json.h"
#include "core/json/serializer/json_deserializer.h"
#include "core/services/register_service_types.h"
#include "presentation/states/config_reader.h"
#include "presentation/states/core_states.h"
#include "presentation/states/register_states.h"
#include "testing/framework/clean_framework.h"
#include "testing/log_capture.h"

namespace Mirvalen::States {
namespace {

using Platform::LogType;

class ConfigReaderTest : public ::testing::Test {
protected:
    // The registrations go into the fixture's own framework, so each test starts with a newly
    // filled registry.
    ConfigReaderTest()
    {
        RegisterServiceTypes(framework.Registry());
        RegisterStatesTypes(framework.Registry());
    }

    // Deserializes the text as the states node itself, so the JSON has no outer "states" object
    // around it and no extensions are merged.
    static ConfigReader Read(std::string_view json)
    {
        auto tree = Serialization::Json::GetPropertyTreeFromJson(json);
        return ConfigReader(Serialization::Json::JsonDeserializer::DeserializeFromPropertyTree<StatesConfigNode>(tree));
    }

    Testing::CleanFramework framework;
};

TEST_F(ConfigReaderTest, MissingKeysKeepTheRecordDefaults)
{
    // The two states share the identifier "menu" and differ in their scenes, which shows which
    // entry was picked. Their type names play no part, because key lookups compare identifiers
    // only.
    const ConfigReader reader = Read(R"({"initialState":"menu",
        "states":[{"type":"Game.Menu","identifier":"menu","scenes":["Menu"]},
                  {"type":"Game.Other","identifier":"menu","scenes":["Other"]}],
        "subStates":[{"type":"Game.Pause","key":"pause"}]})");

    EXPECT_EQ(reader.ConfigNode().initialState, "menu");
    const auto menu = reader.GetStateData("menu");
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->scenes, std::vector<std::string>{"Menu"});  // the first of two equal identifiers wins
    EXPECT_TRUE(menu->showLoadingWindow);
    EXPECT_TRUE(menu->automaticallyHideLoadingWindow);
    EXPECT_EQ(menu->activeSceneIndex, 0);
    const SubStateData* pause = reader.GetSubstateData("pause");
    ASSERT_NE(pause, nullptr);
    // Substates have their own defaults: the loading window is off here, while the state above has
    // it on.
    EXPECT_FALSE(pause->showLoadingWindow);
    EXPECT_FALSE(pause->preloadOnApplicationStart);
}

// The configuration tree merges every listed extension of the "states" node when it makes the node: their
// substates follow the node's own, in list order.
TEST_F(ConfigReaderTest, ConfigurationTreeMergesTheStatesExtensions)
{
    // Two separate extensions, the second with two substates, make both the order between
    // extensions and the order within one visible.
    auto tree = Serialization::Json::GetPropertyTreeFromJson(R"({
        "states": {"subStates": [{"key": "pause"}]},
        "configNodeExtensions": [
            {"core_InstanceType": "Mirvalen.States.StatesConfigNodeExtension", "subStates": [{"key": "shop"}]},
            {"core_InstanceType": "Mirvalen.States.StatesConfigNodeExtension",
             "subStates": [{"key": "help"}, {"key": "rate"}]}]})");
    Config config(std::move(*tree));
    // Asking for the node by its key is what triggers the merge.
    const auto node = config.GetDeserializedPropertyTree<StatesConfigNode>(StatesConfigNode::ConfigKey);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> keys;
    for (const SubStateData& substate : node->subStates) keys.push_back(substate.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"pause", "shop", "help", "rate"}));
    // Shared afterwards, so the extensions are merged once.
    EXPECT_EQ(config.GetDeserializedPropertyTree<StatesConfigNode>(StatesConfigNode::ConfigKey), node);
    // Merging again would have appended the three extension substates a second time and given 7.
    EXPECT_EQ(node->subStates.size(), 4u);
}

TEST_F(ConfigReaderTest, LookupsOfInternalAndUnknownKeys)
{
    Testing::LogCapture log;
    const ConfigReader reader = Read(R"({"states":[]})");
    // No states are configured, so the record can only come from the internal key check.
    const auto idle = reader.GetStateData("CoreIdle");
    ASSERT_TRUE(idle.has_value());
    EXPECT_TRUE(idle->scenes.empty());
    // Has to be checked before the failing lookups below, which add errors to the same log.
    EXPECT_EQ(log.Count(LogType::Error), 0u);

    EXPECT_FALSE(reader.GetStateData("nowhere").has_value());
    EXPECT_TRUE(log.Contains(LogType::Error, "Can't find state with key in StateConfig ('nowhere')"));
    EXPECT_EQ(reader.GetSubstateData("nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Can't find substate with key in StateConfig ('nothing')"));
}

TEST_F(ConfigReaderTest, KeyForTypeAcceptsModuleQualifiedNames)
{
    Testing::LogCapture log;
    // The first type name carries a module suffix and so differs from the type's full name; it
    // matches only by being resolved.
    const ConfigReader reader = Read(R"({"states":[{"type":"Mirvalen.States.CoreIdleState, States","identifier":"idle"}],
        "subStates":[{"type":"Mirvalen.ActivitySubstate","key":"busy"}]})");
    auto& registry = Reflection::TypeRegistry::Current();
    // The answer is the configured identifier "idle", not the class's own key "CoreIdle".
    EXPECT_EQ(reader.GetStateKeyForType(registry.TypeOf<CoreIdleState>(), false), "idle");
    EXPECT_EQ(reader.GetStateKeyForType(registry.TypeOf<ActivitySubstate>(), true), "busy");
    // Being an internal state does not help here: type lookups search the configured entries only.
    EXPECT_EQ(reader.GetStateKeyForType(registry.TypeOf<CoreInitState>(), false), "");
    EXPECT_TRUE(log.Contains(LogType::Error, "Can't find state key corresponding type ('Mirvalen.States.CoreInitState')"));
}

TEST_F(ConfigReaderTest, LaunchSceneByEditorListThenByActiveSceneName)
{
    Testing::LogCapture log;
    const ConfigReader reader = Read(R"({"states":[
        {"type":"A","identifier":"garage","scenes":["Garage","Lights"],"activeSceneIndex":1},
        {"type":"B","identifier":"race","defaultForEditorScene":["Scenes/Track.json"]}]})");
    // Found by the whole path in the editor list of "race", although "garage" comes first.
    EXPECT_EQ(reader.GetStateKeyForLaunchScene("Scenes/Track.json"), "race");
    // Not in an editor list, so it is cut to "Lights", which is entry 1 of "garage" and its active
    // scene.
    EXPECT_EQ(reader.GetStateKeyForLaunchScene("Scenes/Lights.json"), "garage");
    // "Garage" is entry 0 while the active index is 1, and scenes other than the active one do not
    // count.
    EXPECT_EQ(reader.GetStateKeyForLaunchScene("Scenes/Garage.json"), "");
    EXPECT_TRUE(log.Contains(LogType::Warning, "Can't find scene in StateConfig ('Scenes/Garage.json')"));
}

} // namespace
} // namespace Mirvalen::States
