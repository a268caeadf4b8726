// MenuPanel and MenuPopup: a full-screen panel (or a popup) of the game scene that the menu manager shows by name,
// moving its rectangle between an on-screen and an off-screen local position — in a slide over twice the manager's
// panelTimeShow (slideIn) or at once (showUp).
//
//   {"type": "Rovanta.MenuPanel", "rectTrans": "Menus/Success", "menuPanelName": "END_WITH_SUCCESS"}
//   {"type": "Rovanta.MenuPanel", "hidingPosition": [0, -2400], "menuAnimationType": "slideIn"}
//
// The slide ends at local (0, 0), so content keeps showingPosition at (0, 0). `isActive` is set by every show and
// never cleared. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect_transform.h"

namespace Rovanta {

enum class MenuAnimationType { slideIn = 0, showUp = 1 };

// What panels and popups share: the rectangle, its two positions and how it moves between them.
class MenuScreen : public Platform::Component {
public:
    Platform::Ref<Platform::RectTransform> rectTrans;
    bool isActive = false;
    Platform::Vector2 showingPosition{};
    Platform::Vector2 hidingPosition{};
    MenuAnimationType menuAnimationType = MenuAnimationType::slideIn;

    // The name it is shown by.
    virtual const std::string& ScreenName() const = 0;
    // Places the rectangle's local position at `at`, z 0; nothing without a rectangle.
    void PlaceAt(Platform::Vector2 at) const;

protected:
    MenuScreen() = default;
};

class MenuPanel final : public MenuScreen {
public:
    std::string menuPanelName;
    const std::string& ScreenName() const override { return menuPanelName; }
};

class MenuPopup final : public MenuScreen {
public:
    std::string menuPopupName;
    const std::string& ScreenName() const override { return menuPopupName; }
};

} // namespace Rovanta
