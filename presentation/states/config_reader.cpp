/*
 * Answers lookups over one read-only states node by scanning its lists from front to back, with no
 * index or cache. Key lookups compare strings, type lookups go through NamesType and reflection,
 * and the launch lookup tries whole paths before scene names. Internal state keys are recognised
 * without being configured.
 */
#include "presentation/states/config_reader.h"

#include <algorithm>
#include <utility>

#include "core/logging/log.h"
#include "core/reflection/reflection_utility.h"

namespace Mirvalen::States {

namespace {

// Scenes are stored as JSON files under assets/.
constexpr std::string_view SceneFileExtension = ".json";

// A configured type names `type` when it resolves to it (full, module-qualified or former name).
bool NamesType(const std::string& configured, const Reflection::TypeInfo* type)
{
    // An exact full name needs no type lookup. Other spellings, such as
    // "Mirvalen.States.CoreIdleState, States", are resolved first and then compared by identity.
    // The type must not be null.
    if (configured == type->FullName()) return true;
    return Utility::ReflectionUtility::GetTypeIncludingFormerNames(configured) == type;
}

} // namespace

// A null node is replaced by a default one, so the methods dereference it without a check.
ConfigReader::ConfigReader(std::shared_ptr<const StatesConfigNode> node)
    : node(node ? std::move(node) : std::make_shared<const StatesConfigNode>())
{
}

bool ConfigReader::IsInternalStateKey(std::string_view key)
{
    const auto& keys = StatesConfigNode::CoreInternalStateKeys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::optional<StateData> ConfigReader::GetStateData(std::string_view key) const
{
    // Tested first, so a configured entry that uses an internal key is never returned here.
    if (IsInternalStateKey(key)) return StateData{};
    for (const StateData& state : node->states) {
        if (state.identifier == key) return state;
    }
    Log::ErrorFormat("Can't find state with key in StateConfig ('{0}')", key);
    return std::nullopt;
}

const SubStateData* ConfigReader::GetSubstateData(std::string_view key) const
{
    for (const SubStateData& substate : node->subStates) {
        if (substate.key == key) return &substate;
    }
    Log::ErrorFormat("Can't find substate with key in StateConfig ('{0}')", key);
    return nullptr;
}

bool ConfigReader::HasSubstate(std::string_view key) const
{
    return std::any_of(node->subStates.begin(), node->subStates.end(),
                       [&](const SubStateData& substate) { return substate.key == key; });
}

std::string ConfigReader::GetStateKeyForType(const Reflection::TypeInfo* type, bool isSubstate) const
{
    // A null type skips both searches and ends in the same error, with an empty name.
    if (type) {
        if (isSubstate) {
            for (const SubStateData& substate : node->subStates) {
                if (NamesType(substate.type, type)) return substate.key;
            }
        } else {
            for (const StateData& state : node->states) {
                if (NamesType(state.type, type)) return state.identifier;
            }
        }
    }
    Log::ErrorFormat("Can't find state key corresponding type ('{0}')", type ? type->FullName() : std::string());
    return {};
}

// Goes through the editor lists of all states before any active scene, so a path listed by a later
// state beats a name match in an earlier one.
std::string ConfigReader::GetStateKeyForLaunchScene(std::string_view scenePath) const
{
    for (const StateData& state : node->states) {
        const auto& paths = state.defaultForEditorScene;
        if (std::find(paths.begin(), paths.end(), scenePath) != paths.end()) return state.identifier;
    }
    std::string_view name = scenePath;
    // "Scenes/Lights.json" is reduced to "Lights"; a path without a slash keeps its whole text.
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.ends_with(SceneFileExtension)) name.remove_suffix(SceneFileExtension.size());
    for (const StateData& state : node->states) {
        const int index = state.activeSceneIndex;
        // The range test must precede the indexing; a state without scenes never matches.
        if (index >= 0 && index < static_cast<int>(state.scenes.size()) && state.scenes[index] == name) {
            return state.identifier;
        }
    }
    Log::WarningFormat("Can't find scene in StateConfig ('{0}')", scenePath);
    return {};
}

} // namespace Mirvalen::States
