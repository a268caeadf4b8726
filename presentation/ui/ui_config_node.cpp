/*
 * Brings a node to the current format and naming; UpgradeVersion returns true when it upgraded the
 * node, Validate when it corrected the canvas name, and otherwise the base result.
 */
#include "presentation/ui/ui_config_node.h"

#include <algorithm>

namespace Mirvalen::UI::Configuration {

bool UIConfigNode::UpgradeVersion()
{
    if (version > 1) return false;
    version = 2;
    auto& windows = predefinedWindowsConfiguration;
    auto& preloaded = windows.preloadedWindowsKitformsPaths;
    for (std::string* legacy : {&windows.activityWindow.windowKitformPath, &windows.loadingWindow.windowKitformPath,
                                &windows.messageDialogKitformPath}) {
        // A legacy path equal to a default entry, such as "UI/PredefinedWindows/ActivityWindow",
        // is found and not added again.
        if (!legacy->empty() && std::find(preloaded.begin(), preloaded.end(), *legacy) == preloaded.end())
            preloaded.push_back(*legacy);
        legacy->clear();
    }
    return true;
}

bool UIConfigNode::Validate()
{
    if (mainCanvas.name == MainCanvasName) return ConfigNode::Validate();
    mainCanvas.name = std::string(MainCanvasName);
    return true;
}

} // namespace Mirvalen::UI::Configuration
