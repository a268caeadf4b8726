/*
 * Takes the hierarchy's modal lock when a show starts and gives it back once, whichever way the
 * window goes. The flag modal->holdsLock is shared by all paths: ExecuteShow sets it, and
 * HideSuccessful or ReleaseHeldLock clears it. A normal hide ends in Unlock, removal or
 * destruction in ReleaseModalCounter.
 */
#include "presentation/ui/modal_window.h"

#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {

void ModalWindow::ExecuteShow(const ShowArgs& args)
{
    Hierarchy* hierarchy = ParentHierarchy();
    // A terminated or overriding show takes no lock, and a show that reverses a running hide finds
    // the flag set and does not lock twice.
    if (hierarchy && !args->IsTerminated && !args->CausedCallOverride && !modal->holdsLock) {
        modal->holdsLock = true;
        hierarchy->Lock();
    }
    FocusableWindow::ExecuteShow(args);
}

void ModalWindow::HideSuccessful(const HideArgs& args)
{
    FocusableWindow::HideSuccessful(args);
    Hierarchy* hierarchy = ParentHierarchy();
    if (hierarchy && modal->holdsLock) {
        modal->holdsLock = false;
        hierarchy->Unlock();
    }
}

void ModalWindow::ReleaseHeldLock()
{
    Hierarchy* hierarchy = ParentHierarchy();
    if (!modal->holdsLock || !hierarchy) return;
    modal->holdsLock = false;
    hierarchy->ReleaseModalCounter();
}

void ModalWindow::OnDestroy()
{
    FocusableWindow::OnDestroy();
    ReleaseHeldLock();
}

void ModalWindow::Enable(EnableArgs args)
{
    if (Hierarchy* hierarchy = ParentHierarchy()) {
        // The focused modal must override the lock, because it is the one holding it.
        if (hierarchy->CurrentFocusedWindow() == this) {
            args->OverrideHierarchyLock = true;
        } else {
            LogElementEvent("Modal enable terminated, because it's not a top window in the focus queue'");
            args->Terminate();
        }
    }
    Window::Enable(std::move(args));
}

} // namespace Mirvalen::UI
