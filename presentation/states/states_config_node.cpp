#include "presentation/states/states_config_node.h"

namespace Mirvalen::States {

void StatesConfigNode::ScenePathChanged(std::string_view oldPath, std::string_view newPath)
{
    for (StateData& state : states) {
        for (std::string& path : state.defaultForEditorScene) {
            if (path == oldPath) {
                path = std::string(newPath);
                return;
            }
        }
    }
}

void StatesConfigNodeExtension::MergeTo(StatesConfigNode& node) const
{
    node.subStates.insert(node.subStates.end(), subStates.begin(), subStates.end());
}

} // namespace Mirvalen::States
