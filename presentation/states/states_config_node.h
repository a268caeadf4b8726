// The "states" configuration node: which states exist, which class implements each, the scenes each loads, how the
// loading window behaves, which substates a state keeps or preloads, and which state comes first. Plain values with
// the defaults of a new record, so keys missing from the document keep them (note that a state shows the loading
// window by default and a substate does not).
//
//   // given: void Load(const std::vector<std::string>& scenes);
//   auto node = Serialization::Json::JsonDeserializer::DeserializeFromPropertyTree<StatesConfigNode>(tree);
//   ConfigReader reader(node);
//   if (auto data = reader.GetStateData("menu")) Load(data->scenes);
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/config_node.h"

namespace Mirvalen::States {

struct PreloadedSubstateInfo {
    std::string key;

    friend bool operator==(const PreloadedSubstateInfo&, const PreloadedSubstateInfo&) = default;
};

// One plain state.
struct StateData {
    // Full type name of the State subclass ("Namespace.Type" or "Namespace.Type, Module").
    std::string type;
    std::string identifier;
    // Loaded additively in list order; the index is the scene's load priority.
    std::vector<std::string> scenes;
    std::vector<std::string> defaultForEditorScene;
    // Substates preloaded with this state and kept while it is current.
    std::vector<PreloadedSubstateInfo> substatesConfig;
    bool showLoadingWindow = true;
    // Index in `scenes` of the scene made active after loading; negative keeps the current active scene.
    int activeSceneIndex = 0;
    bool automaticallyHideLoadingWindow = true;
    bool clearMemoryImmediately = false;
    bool releaseScenesBeforeLoadingNewState = false;
    bool reuseInstanceObject = false;
    bool disableFreeMemoryOnUnload = false;

    friend bool operator==(const StateData&, const StateData&) = default;
};

// One substate.
struct SubStateData {
    std::string type;
    std::string key;
    std::vector<std::string> scenes;
    bool showLoadingWindow = false;
    // Preloaded with the first state after start-up and never unloaded by a switch.
    bool preloadOnApplicationStart = false;

    friend bool operator==(const SubStateData&, const SubStateData&) = default;
};

struct StatesConfigNode : ConfigNode {
    static constexpr std::string_view ConfigKey = "states";
    static constexpr std::string_view DefaultNodeFileName = "States Config Node";
    // Identifiers of the state machine's own states; lookups of these give a default record.
    static constexpr std::array<std::string_view, 3> CoreInternalStateKeys{"CoreInit", "CoreIdle", "CoreTransition"};

    std::string initialState;
    bool showLoadingWindowOnShutdown = false;
    std::vector<StateData> states;
    std::vector<SubStateData> subStates;

    std::string Key() const override { return std::string(ConfigKey); }

    // Whether this is the built-in default node rather than one read from a document; plain switches are refused
    // while it is set. Nothing sets it in this system yet.
    bool IsDefaultConfig() const { return isDefaultConfig; }
    void SetIsDefaultConfig(bool value) { isDefaultConfig = value; }

    // Replaces the first `defaultForEditorScene` entry equal to oldPath (states in order) by newPath.
    void ScenePathChanged(std::string_view oldPath, std::string_view newPath);

private:
    bool isDefaultConfig = false;
};

// Appends substates to the "states" node; the configuration tree merges it when it makes the node.
struct StatesConfigNodeExtension : ConfigNodeExtension {
    static constexpr std::string_view DefaultNodeFileName = "States Extension Config Node";

    std::vector<SubStateData> subStates;

    const Reflection::TypeInfo* ExtendedType() const override;
    void MergeTo(ConfigNode& node) const override;
};

} // namespace Mirvalen::States
