/*
 * Switches one canvas group by the events of the icons beneath it. Awake gathers the displays
 * once, OnEnable subscribes to them and OnDisable drops only the subscriptions, so the gathered
 * list serves the next enable.
 */
#include "crosspromo/icon_container.h"

#include <algorithm>

namespace Mirvalen::CrossPromo {

void IconContainer::Awake()
{
    for (InteractiveIconsUiSingleDisplay* display : GetGameObject().GetComponentsInChildren<InteractiveIconsUiSingleDisplay>()) {
        running->icons.emplace_back(display);
    }
}

void IconContainer::OnEnable()
{
    running->subscriptions.clear();
    for (const auto& icon : running->icons) {
        InteractiveIconsUiSingleDisplay* display = icon.Get();
        // A reference that no longer leads to a display is passed over.
        if (!display) continue;
        running->subscriptions.emplace_back(display->Shown(), [this](InteractiveIconsUiSingleDisplay&) { OnIconShown(); });
        running->subscriptions.emplace_back(display->Hidden(), [this](InteractiveIconsUiSingleDisplay&) { OnIconHidden(); });
    }
}

void IconContainer::OnDisable()
{
    running->subscriptions.clear();
}

void IconContainer::OnIconShown()
{
    SetGroup(true);
}

void IconContainer::OnIconHidden()
{
    // With two icons, hiding one changes nothing while the other is still visible.
    const bool anyVisible = std::any_of(running->icons.begin(), running->icons.end(),
                                        [](const auto& icon) { return icon && icon->IsVisible(); });
    if (!anyVisible) SetGroup(false);
}

void IconContainer::SetGroup(bool shown)
{
    // Without a canvas group the events have no effect.
    if (Platform::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->interactable = shown;
    }
}

} // namespace Mirvalen::CrossPromo
