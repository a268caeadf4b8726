#include "presentation/ui/hud_window.h"

namespace Mirvalen::UI {

void HudWindow::Show(ShowArgs args)
{
    args->SkipQueue = !useQueue;
    Window::Show(std::move(args));
}

void HudWindow::Hide(HideArgs args)
{
    args->SkipQueue = !useQueue;
    Window::Hide(std::move(args));
}

void HudWindow::Enable(EnableArgs args)
{
    if (hudLayer == HudLayer::OverModal) args->OverrideHierarchyLock = true;
    Window::Enable(std::move(args));
}

void HudWindow::Disable(DisableArgs args)
{
    // Over the modal layer the lock does not reach: the refusal also ends the lock's pass over the windows after it.
    if (hudLayer == HudLayer::OverModal && args->CallType == Internal::EnableCallType::UiLock) {
        args->Terminate();
        return;
    }
    Window::Disable(std::move(args));
}

} // namespace Mirvalen::UI
