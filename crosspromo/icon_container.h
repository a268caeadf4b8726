// IconContainer: the scene component that shows a group of single icon displays (interactive_icons_ui_single_display.h)
// as one — its canvas group is shown while any of them is visible.
//
//   {"type": "Mirvalen.CrossPromo.IconContainer", "canvasGroup": "Hud/Icons"}
//
// Icons are the displays on its object and its active descendants when the container is created (children in
// order). While it is enabled it follows their Shown and Hidden: a Shown makes the group opaque and interactable; a
// Hidden, when no display is visible any more, transparent and not interactable. Main thread only.
#pragma once

#include <vector>

#include "crosspromo/interactive_icons_ui_single_display.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/ui/canvas_group.h"

namespace Mirvalen::CrossPromo {

class IconContainer final : public Platform::Component {
public:
    Platform::Ref<Platform::CanvasGroup> canvasGroup;

    const std::vector<Platform::Ref<InteractiveIconsUiSingleDisplay>>& Icons() const { return running->icons; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Running {
        std::vector<Platform::Ref<InteractiveIconsUiSingleDisplay>> icons;
        std::vector<Platform::ScopedSubscription> subscriptions;
    };

    void OnIconShown();
    void OnIconHidden();
    void SetGroup(bool shown);

    Platform::RuntimeState<Running> running;
};

} // namespace Mirvalen::CrossPromo
