// ModalWindow: a focusable window that locks the rest of its hierarchy from the start of its show until its hide has
// succeeded; every other visible window is disabled meanwhile. It enables itself only while it is the focused window.
//
//   // given: Mirvalen::UI::ModalWindow& confirm;
//   confirm.Show();   // Hierarchy::IsLockedByModal() turns true as the show starts
//   confirm.Hide();   // ... and false once the hide has succeeded
//
// A hide that fails or is reversed keeps the lock. The window remembers whether it holds the lock, so that removing
// it from the hierarchy in any state (showing, shown, hiding) gives back exactly what it took. Main thread only.
#pragma once

#include "presentation/ui/focusable_window.h"

namespace Mirvalen::UI {

class ModalWindow : public FocusableWindow {
public:
    int HierarchyPower() const override { return 4; }
    int RenderLayer() const override { return 4; }

    bool HoldsModalLock() const { return modal->holdsLock; }
    // Gives the lock back without the unlock pass (the hierarchy's removal of this window).
    void ReleaseHeldLock();

    using Window::Enable;
    void Enable(EnableArgs args) override;

protected:
    // A modal window that goes away (destroyed with its scene or on its own) gives back the lock it holds.
    void OnDestroy() override;
    void ExecuteShow(const ShowArgs& args) override;
    void HideSuccessful(const HideArgs& args) override;

private:
    struct Running {
        bool holdsLock;
    };
    Platform::RuntimeState<Running> modal;
};

} // namespace Mirvalen::UI
