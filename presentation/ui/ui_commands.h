// UICommands: the window service's show and hide by key, as plain functions that interface events in scene data
// can be bound to. Both do nothing when the window service is not running or no window has the key.
//
//   Mirvalen::UI::UICommands::ShowWindow("Shop");
//   Mirvalen::UI::UICommands::HideWindow("Shop");
//
// Main thread only.
#pragma once

#include <string>

namespace Mirvalen::UI {

class UICommands {
public:
    static void ShowWindow(const std::string& windowKey);
    static void HideWindow(const std::string& windowKey);
};

} // namespace Mirvalen::UI
