// MenuManager: the game's own panels and popups (level ends, offers, garage, rate-us, loading), shown one panel at a
// time by name. Showing a panel starts the hide of the panel shown before and the show of the new one; a slide
// (MenuAnimationType::slideIn) is stepped after every frame is drawn and takes twice `panelTimeShow` of scaled
// time, a showUp panel is placed at once. Separate from the framework's window service: these are scene components
// over rectangle transforms. A scene component of the game scene; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::MenuManager> menus; void Track(const std::string& panel);
//   Platform::ScopedSubscription opened(menus->menuOpened(), [](const std::string& panel) { Track(panel); });
//   menus->ShowPanelBasedOnName("END_WITH_SUCCESS");   // the active panel slides out, the success panel in
//
// Events, raised on the main thread from the end-of-frame pass with the panel's (popup's) name: menuOpened and
// menuClosed when a slide panel reaches its end position, popupOpened and popupClosed likewise for popups. showUp
// panels raise none. A hide started together with a show (the hide always first) ends in the same frame, so
// menuClosed of the old panel comes right before menuOpened of the new one. A slide with a panelTimeShow of 0 or
// less (or not a number) ends at once, inside the call that starts it. Handlers may show and hide panels.
//
// The shown panel plays the sound manager's menuShow at the end of each slide, except "LOADING_PANEL"; popups play
// nothing. `activePanel` is set by every show and never cleared by a hide. The loading panel (LoadingPanel, which
// survives scene loads) is put at index 4 of menuPanels when the manager is created. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/levels/level_seams.h"
#include "game/menus/menu_panel.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class MenuManager final : public Platform::Component, public IMenuPanels {
public:
    static Platform::Ref<MenuManager> instance;
    static constexpr int LoadingPanelIndex = 4;
    static constexpr const char* LoadingPanelName = "LOADING_PANEL";

    std::vector<Platform::Ref<MenuPanel>> menuPanels;
    std::vector<Platform::Ref<MenuPopup>> menuPopups;
    float panelTimeShow = 0.25f; // s; a slide takes twice as long

    using NameEvent = Platform::Event<const std::string&>;
    NameEvent& menuOpened() { return events->menuOpened; }
    NameEvent& menuClosed() { return events->menuClosed; }
    NameEvent& popupOpened() { return events->popupOpened; }
    NameEvent& popupClosed() { return events->popupClosed; }

    const Platform::Ref<MenuPanel>& activePanel() const { return _activePanel; }

    // Shows the first listed panel of that exact name (missing entries skipped); with none, only hides the active one.
    void ShowPanelBasedOnName(std::string_view s) override;
    void ShowPanel(MenuPanel& panel);
    void HideActivePanel() override;
    void HidePanel(MenuPanel& panel);
    void ShowPopupBasedOnName(std::string_view s);
    void ShowPopup(MenuPopup& popup);
    void HidePopup(MenuPopup& popup);
    void RegisterPanel(MenuPanel& panel) { menuPanels.emplace_back(&panel); }
    void RegisterPopups(MenuPopup& popup) { menuPopups.emplace_back(&popup); }

    // IMenuPanels: the active panel's name, empty before the first show.
    std::string ActivePanelName() const override;

protected:
    void Awake() override;

private:
    void Move(MenuScreen& screen, bool show);

    Platform::Ref<MenuPanel> _activePanel;
    // A copy (Instantiate) starts with no subscribers.
    struct Events {
        NameEvent menuOpened, menuClosed, popupOpened, popupClosed;
    };
    Platform::RuntimeState<Events> events;
};

} // namespace Rovanta
