/*
 * Keeps a window's focus flag and links focus to clicks, showing and hiding. Clicks, shows and
 * hides ask the parent Hierarchy for a change, while Focus and Unfocus flip the flag and raise the
 * events.
 */
#include "presentation/ui/focusable_window.h"

#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {

void FocusableWindow::Focus()
{
    LogElementEvent("Focus requested");
    if (focus->isFocused) return;
    // Set before the event, so a listener that calls Focus again returns early instead of raising
    // it twice.
    focus->isFocused = true;
    focus->focused.Invoke();
    LogElementEvent("Focused");
}

void FocusableWindow::Unfocus()
{
    LogElementEvent("Un-focus requested");
    if (!focus->isFocused) return;
    focus->isFocused = false;
    focus->unfocused.Invoke();
    LogElementEvent("Unfocused");
}

void FocusableWindow::OnPointerClick(const Platform::PointerEventData& eventData)
{
    (void)eventData;
    Hierarchy* hierarchy = ParentHierarchy();
    if (!hierarchy || focus->isFocused || IsShowing() || IsHiding() || !IsEnabled()) return;
    hierarchy->Focus(*this);
    hierarchy->UpdateRenderQueue(*this);
}

void FocusableWindow::ExecuteShow(const ShowArgs& args)
{
    Hierarchy* hierarchy = ParentHierarchy();
    if (hierarchy && !focus->isFocused) hierarchy->Focus(*this);
    Window::ExecuteShow(args);
}

void FocusableWindow::ExecuteHide(const HideArgs& args)
{
    Hierarchy* hierarchy = ParentHierarchy();
    // unfocusAtStart chooses one of two moments: true gives up focus here, false waits for
    // HideSuccessful.
    if (hierarchy && args->unfocusAtStart) hierarchy->Unfocus(*this);
    Window::ExecuteHide(args);
}

void FocusableWindow::HideSuccessful(const HideArgs& args)
{
    Hierarchy* hierarchy = ParentHierarchy();
    if (hierarchy && !args->unfocusAtStart) hierarchy->Unfocus(*this);
    Window::HideSuccessful(args);
}

} // namespace Mirvalen::UI
