/*
 * Keeps scene paths current in the states configuration and folds extension substates into it.
 * MergeTo receives any config node, so it checks the type itself and leaves other nodes untouched.
 */
#include "presentation/states/states_config_node.h"

#include "core/reflection/type_registry.h"

namespace Mirvalen::States {

void StatesConfigNode::ScenePathChanged(std::string_view oldPath, std::string_view newPath)
{
    for (StateData& state : states) {
        for (std::string& path : state.defaultForEditorScene) {
            if (path == oldPath) {
                path = std::string(newPath);
                // One call changes a single entry: if two states list the old path, the later one
                // keeps it.
                return;
            }
        }
    }
}

const Reflection::TypeInfo* StatesConfigNodeExtension::ExtendedType() const
{
    return Reflection::TypeRegistry::Current().TypeOf<StatesConfigNode>();
}

void StatesConfigNodeExtension::MergeTo(ConfigNode& node) const
{
    auto* states = dynamic_cast<StatesConfigNode*>(&node);
    if (!states) return;
    // Appending keeps the node's own substates first and compares no keys, so a repeated key
    // leaves two records.
    states->subStates.insert(states->subStates.end(), subStates.begin(), subStates.end());
}

} // namespace Mirvalen::States
