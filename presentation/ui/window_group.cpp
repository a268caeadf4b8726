/*
 * Searches the transforms below the group once, in Awake, and switches the found windows' objects
 * off; GetWindows later filters the stored references instead of searching again.
 */
#include "presentation/ui/window_group.h"

namespace Mirvalen::UI::Internal {

void WindowGroup::Awake()
{
    run->windows.clear();
    Collect(GetTransform(), run->windows);
    for (const auto& window : run->windows) {
        if (window) window->GetGameObject().SetActive(false);
    }
}

void WindowGroup::Collect(Platform::Transform& parent, std::vector<Platform::Ref<Window>>& found)
{
    for (int i = 0; i < parent.ChildCount(); ++i) {
        Platform::Transform* child = parent.GetChild(i);
        if (auto* window = child->GetGameObject().GetComponent<Window>()) {
            // The search does not go below a window: in group, panel, Shop, Popup, nested in that
            // order, Shop is found and Popup is left to it.
            found.emplace_back(window);
        } else {
            Collect(*child, found);
        }
    }
}

std::vector<Window*> WindowGroup::GetWindows() const
{
    std::vector<Window*> windows;
    for (const auto& window : run->windows) {
        if (Window* alive = window.Get()) windows.push_back(alive);
    }
    return windows;
}

} // namespace Mirvalen::UI::Internal
