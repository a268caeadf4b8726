#include "presentation/ui/hud_window.h"

namespace Mirvalen::UI {

// A request that already skips the queue keeps skipping it: the immediate forms, and the hierarchy's drop, which
// holds the queue locked until its hide ends and would wait forever for a hide queued behind that lock.
void HudWindow::Show(ShowArgs args)
{
    args->SkipQueue = args->SkipQueue || !useQueue;
    Window::Show(std::move(args));
}

void HudWindow::Hide(HideArgs args)
{
    args->SkipQueue = args->SkipQueue || !useQueue;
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
