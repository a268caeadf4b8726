/*
 * Delays the appearance of some objects until a named panel has been open for a while. Start
 * subscribes to the menu manager and hides the objects; MenuOpened then either shows them directly
 * or starts WaitAndShow, and MenuClosed stops that routine and hides them.
 */
#include "game/menus/show_after_menu_loaded.h"

#include "game/levels/rules_seams.h"
#include "game/menus/menu_manager.h"
#include "game/settings/sound_manager.h"

namespace Rovanta {
namespace {

Platform::Routine WaitAndShow(Platform::Ref<ShowAfterMenuLoaded> owner)
{
    if (auto check = owner->checkVideo) check->Check();
    co_await Platform::WaitForSecondsRealtime{ShowAfterMenuLoaded::ShowDelay};
    // The component can be destroyed during the wait, so the reference is tested again before use.
    if (!owner) co_return;
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds->buttonShow);
    owner->ShowObjects(true);
}

} // namespace

void ShowAfterMenuLoaded::Start()
{
    if (auto menus = MenuManager::instance) {
        run->menus.emplace_back(menus->menuOpened(), [this](const std::string& name) { MenuOpened(name); });
        run->menus.emplace_back(menus->menuClosed(), [this](const std::string& name) { MenuClosed(name); });
    }
    ShowObjects(false);
}

void ShowAfterMenuLoaded::OnDestroy() { run->menus.clear(); }

void ShowAfterMenuLoaded::ShowObjects(bool show) const
{
    for (const auto& object : objects) {
        if (object) object->SetActive(show);
    }
}

void ShowAfterMenuLoaded::MenuOpened(const std::string& name)
{
    if (name != menuToHandle) return;
    // With no summary found, the test below treats the speedometer as absent.
    const auto* summary = FindSeam<ILevelSummary>();
    if (name == "END_WITH_SUCCESS" && !(summary && summary->ShowsSpeedometer())) {
        ShowObjects(true);
        return;
    }
    // Reopening restarts the full wait instead of leaving two running.
    StopRoutine(run->waitAndShow);
    run->waitAndShow = StartRoutine(WaitAndShow(this));
}

void ShowAfterMenuLoaded::MenuClosed(const std::string& name)
{
    if (name != menuToHandle) return;
    StopRoutine(run->waitAndShow);
    ShowObjects(false);
}

} // namespace Rovanta
