// ProgressBar: the bar of a level-end panel that shows how far the player is within the current block of ten
// levels, and the picture of the vehicle category that comes after it. The summary refreshes it with the won
// level; when its panel has opened the bar fills up to the value over 1.5 s of scaled time.
//
//   // given: Rovanta::ProgressBar& progress;
//   progress.Refresh(0);     // 0.1, "10": the first level of a block; 9 gives 1 and "100", 10 gives 0.1 again
//   {"type": "Rovanta.ProgressBar", "bar": "Menus/Success/Bar", "percentText": "Menus/Success/Percent"}
//
// Without `panel` the nearest MenuPanel among its parents is taken at start. It follows the menu manager that exists
// at its start. Main thread only.
#pragma once

#include <vector>

#include "game/menus/menu_panel.h"
#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

class ProgressBar final : public Platform::Component {
public:
    static constexpr float FillTime = 1.5f; // s of scaled time

    Platform::Ref<MenuPanel> panel;
    Platform::Ref<Platform::UI::Image> bar;
    Platform::Ref<Platform::UI::Image> trucksImage;
    Platform::Ref<Platform::UI::Image> vehicleImage;
    Platform::Ref<Platform::UI::Text> percentText;
    float currentValue = 0.1f;

    // `level` is the index of the won level.
    void Refresh(int level);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Running {
        std::vector<Platform::ScopedSubscription> menus;
        Platform::RoutineHandle fill;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
