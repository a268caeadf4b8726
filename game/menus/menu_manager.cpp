#include "game/menus/menu_manager.h"

#include <algorithm>

#include "game/menus/loading_panel.h"
#include "game/settings/sound_manager.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"

namespace Rovanta {

Platform::Ref<MenuManager> MenuManager::instance;

namespace {

Platform::Vector2 Lerp(Platform::Vector2 a, Platform::Vector2 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// One slide of a panel or popup: half the scaled frame time per frame, after the frame is drawn, until the timer
// reaches the manager's panel time. `show` tells the end position and event apart.
Platform::Routine Slide(Platform::Ref<MenuManager> manager, Platform::Ref<MenuScreen> screen, bool show, bool panel)
{
    const float duration = manager->panelTimeShow;
    const Platform::Vector2 from = show ? screen->hidingPosition : screen->showingPosition;
    const Platform::Vector2 to = show ? screen->showingPosition : screen->hidingPosition;
    float timer = 0.0f;
    // Written as "until the timer reaches the time" so that a time of 0 or less, or not a number, ends at once.
    while (timer < duration) {
        co_await Platform::WaitForEndOfFrame{};
        if (!manager || !screen) co_return;
        timer += Platform::Time::DeltaTime() * 0.5f;
        screen->PlaceAt(Lerp(from, to, std::clamp(timer / duration, 0.0f, 1.0f)));
    }
    if (!manager || !screen) co_return;
    const std::string name = screen->ScreenName();
    if (panel && name != MenuManager::LoadingPanelName) {
        if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->menuShow);
    }
    screen->PlaceAt(show ? Platform::Vector2{} : screen->hidingPosition);
    auto& event = panel ? (show ? manager->menuOpened() : manager->menuClosed())
                        : (show ? manager->popupOpened() : manager->popupClosed());
    event(name);
}

} // namespace

void MenuManager::Awake()
{
    instance = this;
    auto loading = LoadingPanel::instance;
    if (!loading) return;
    auto* panel = loading->GetGameObject().GetComponent<MenuPanel>();
    if (!panel) return;
    if (static_cast<int>(menuPanels.size()) <= LoadingPanelIndex) {
        // The list is scene data; a short one gets empty entries (skipped by every search) rather than a write
        // past its end.
        std::string line = "MenuManager: the panel list has ";
        line += std::to_string(menuPanels.size());
        line += " entries; padded for the loading panel at index 4";
        Platform::EngineLog::Warning(line);
        menuPanels.resize(LoadingPanelIndex + 1);
    }
    menuPanels[LoadingPanelIndex] = panel;
}

void MenuManager::Move(MenuScreen& screen, bool show)
{
    const bool panel = dynamic_cast<MenuPanel*>(&screen) != nullptr;
    if (screen.menuAnimationType == MenuAnimationType::showUp) {
        screen.PlaceAt(show ? screen.showingPosition : screen.hidingPosition);
        return;
    }
    StartRoutine(Slide(this, Platform::Ref<MenuScreen>(&screen), show, panel));
}

void MenuManager::ShowPanelBasedOnName(std::string_view s)
{
    for (const auto& panel : menuPanels) {
        if (panel && panel->menuPanelName == s) return ShowPanel(*panel);
    }
    HideActivePanel();
}

void MenuManager::ShowPanel(MenuPanel& panel)
{
    HideActivePanel();
    Move(panel, true);
    panel.isActive = true;
    _activePanel = &panel;
}

void MenuManager::HideActivePanel()
{
    if (auto panel = _activePanel) HidePanel(*panel);
}

void MenuManager::HidePanel(MenuPanel& panel) { Move(panel, false); }

void MenuManager::ShowPopupBasedOnName(std::string_view s)
{
    for (const auto& popup : menuPopups) {
        if (popup && popup->menuPopupName == s) return ShowPopup(*popup);
    }
}

void MenuManager::ShowPopup(MenuPopup& popup)
{
    Move(popup, true);
    popup.isActive = true;
}

void MenuManager::HidePopup(MenuPopup& popup) { Move(popup, false); }

std::string MenuManager::ActivePanelName() const
{
    auto panel = _activePanel;
    return panel ? panel->menuPanelName : std::string();
}

} // namespace Rovanta
