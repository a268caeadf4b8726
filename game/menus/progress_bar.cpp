/*
 * Refresh computes currentValue and empties the bar; the menu manager's opening event later starts
 * a routine that grows the bar to that value. Refresh therefore belongs before the panel opens, or
 * the fill heads for the earlier value.
 */
#include "game/menus/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "game/levels/level_loader.h"
#include "game/menus/menu_manager.h"
#include "platform/engine/time.h"

namespace Rovanta {
namespace {

Platform::Routine Fill(Platform::Ref<ProgressBar> progress)
{
    float timer = 0.0f;
    while (timer < ProgressBar::FillTime) {
        co_await Platform::NextFrame{};
        if (!progress) co_return;
        timer += Platform::Time::DeltaTime();
        // Read again in each frame, so a Refresh during the fill changes its target.
        const float value = progress->currentValue;
        if (auto bar = progress->bar) bar->fillAmount = std::clamp(std::clamp(timer / ProgressBar::FillTime, 0.0f, 1.0f) * value, 0.0f, value);
    }
    if (auto bar = progress->bar) bar->fillAmount = progress->currentValue;
}

template <typename T>
void Show(const Platform::Ref<T>& graphic, bool show)
{
    if (auto* target = graphic.Get()) target->GetGameObject().SetActive(show);
}

} // namespace

void ProgressBar::Start()
{
    if (!panel) panel = GetGameObject().GetComponentInParent<MenuPanel>(true);
    if (auto menus = MenuManager::instance) {
        run->menus.emplace_back(menus->menuOpened(), [this](const std::string& name) {
            if (!panel || name != panel->menuPanelName) return;
            // A panel that opens again mid-fill starts over, instead of two routines writing the
            // same bar.
            StopRoutine(run->fill);
            run->fill = StartRoutine(Fill(this));
        });
    }
}

// The handler captures `this`, so its subscription must not outlive the component.
void ProgressBar::OnDestroy() { run->menus.clear(); }

void ProgressBar::Refresh(int level)
{
    const auto loader = LevelLoader::instance;
    const LevelDefinition* won = loader ? loader->Level(level) : nullptr;
    // Without a loader or a definition the level counts as a car level.
    const bool car = !won || won->type == vehicleType::car;
    // The picture of the category that follows.
    Show(trucksImage, car);
    Show(vehicleImage, !car);
    // Level 8 gives 9 and 0.9; level 9 gives 0, which stands for a full bar. The wider type keeps
    // the addition from overflowing.
    const int r = static_cast<int>((static_cast<long long>(level) + 1) % 10);
    currentValue = r == 0 ? 1.0f : static_cast<float>(r) / 10.0f;
    if (auto image = bar) image->fillAmount = 0.0f;
    if (auto text = percentText) text->text = std::to_string(static_cast<int>(std::floor(currentValue * 100.0f)));
}

} // namespace Rovanta
