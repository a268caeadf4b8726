// WindowGroup: the scene container that hands a scene's windows to the window service. When it is created in its
// scene it deactivates its windows; the service's window search registers them and then destroys the group.
//
//   // given: Mirvalen::UI::Internal::WindowGroup& group;
//   for (Mirvalen::UI::Window* window : group.GetWindows()) Use(window);   // hidden until registered and shown
//
// The windows are the direct children that carry a Window, and for the others the windows found the same way below
// them: a window inside a window is part of it, not of the group. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime_state.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI::Internal {

class WindowGroup final : public Platform::Component {
public:
    // The group's windows that still exist, in child order.
    std::vector<Window*> GetWindows() const;

protected:
    void Awake() override;

private:
    static void Collect(Platform::Transform& parent, std::vector<Platform::Ref<Window>>& found);

    struct Running {
        std::vector<Platform::Ref<Window>> windows;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::UI::Internal
