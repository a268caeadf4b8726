// ShowAfterMenuLoaded: objects of a panel that appear some time after the panel has opened — at once on the success
// panel when no speedometer swings there, else 3 s of real time later (with the button sound) — and are hidden
// again when the panel closes, a pending appearance included.
//
//   {"type": "Rovanta.ShowAfterMenuLoaded", "menuToHandle": "END_FAIL_CRASHED", "objects": ["Menus/Crashed/Next"]}
//
// It follows the menu manager that exists at its start (none: the objects stay hidden). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "game/economy/check_video_available.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Rovanta {

class ShowAfterMenuLoaded final : public Platform::Component {
public:
    static constexpr float ShowDelay = 3.0f; // s of real time

    std::string menuToHandle;
    std::vector<Platform::Ref<Platform::GameObject>> objects;
    Platform::Ref<CheckVideoAvailable> checkVideo;

    void ShowObjects(bool show) const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void MenuOpened(const std::string& name);
    void MenuClosed(const std::string& name);

    struct Running {
        std::vector<Platform::ScopedSubscription> menus;
        Platform::RoutineHandle waitAndShow;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
