/*
 * Ties a window's show and hide to the history of its parent hierarchy. A show is registered there
 * first and executes once its continuation is called; a hide reports itself so that the hierarchy
 * can react. ReactOnShowCall and ReactOnHideCall are the other half: through call arguments of
 * type History they make this window give way to a new top or return when that one leaves. Without
 * a parent hierarchy, shows execute directly and the reports are skipped.
 */
#include "presentation/ui/standard_window.h"

#include <memory>

#include "core/string_format.h"
#include "presentation/ui/free_window.h"
#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {

void FreeWindow::Hide(HideArgs args)
{
    args->unfocusAtStart = true;
    FocusableWindow::Hide(std::move(args));
}

bool StandardWindow::BothSimultaneous(Window* other) const
{
    // dynamic_cast yields null for a null window or one that is no history trigger, so both count
    // as not simultaneous.
    const auto* trigger = dynamic_cast<IHistoryTrigger*>(other);
    return SupportsSimultaneousTransition() && trigger && trigger->SupportsSimultaneousTransition();
}

void StandardWindow::RunExecuteShow(const ShowArgs& args)
{
    Hierarchy* hierarchy = ParentHierarchy();
    if (!hierarchy) {
        FocusableWindow::ExecuteShow(args);
        return;
    }
    // Either callback may run after this window is gone, hence the check in each. If the window
    // has left the history meanwhile, the continuation terminates the arguments, so their fail
    // callbacks run before ExecuteShow sees them.
    const Platform::Ref<StandardWindow> self(this);
    hierarchy->RegisterHistoryTriggerShow(
        this,
        [self, args] {
            if (!self) return;
            Hierarchy* parent = self->ParentHierarchy();
            if (!parent || parent->GetHistoryPosition(self.Get()) < 0) args->Terminate();
            self->FocusableWindow::ExecuteShow(args);
        },
        [self, args] {
            if (!self) return;
            if (Hierarchy* parent = self->ParentHierarchy()) parent->RemoveWindowFromHistory(*self);
            self->ShowFailed(args);
        });
}

void StandardWindow::ExecuteHide(const HideArgs& args)
{
    args->unfocusAtStart = false;
    FocusableWindow::ExecuteHide(args);
    // A hide with a transition reports here while it is still running. With SkipTransition,
    // HideSuccessful makes the report instead, so it is not made twice.
    if (args->IsTerminated || args->SkipTransition) return;
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->HistoryTriggerHide(this, *args);
}

void StandardWindow::HideSuccessful(const HideArgs& args)
{
    if (Hierarchy* hierarchy = ParentHierarchy()) {
        if (args->SkipTransition) hierarchy->HistoryTriggerHide(this, *args);
        hierarchy->HideTransitionFinished(this);
    }
    FocusableWindow::HideSuccessful(args);
}

void StandardWindow::HideFailed(const HideArgs& args)
{
    FocusableWindow::HideFailed(args);
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->HideTransitionFinished(this);
}

void StandardWindow::ShowSuccessful(const ShowArgs& args)
{
    // The history is brought up to date before the base call leads to the success callbacks, so
    // they see the new state.
    if (Hierarchy* hierarchy = ParentHierarchy()) {
        hierarchy->ShowTransitionFinished(this, *args);
        if (args->ClearHistoryWhenShown) hierarchy->RebuildWindowHistory(*this);
    }
    FocusableWindow::ShowSuccessful(args);
}

void StandardWindow::ShowFailed(const ShowArgs& args)
{
    FocusableWindow::ShowFailed(args);
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->ShowTransitionFinished(this, *args);
}

void StandardWindow::ReactOnShowCall(Window& newTopWindow, Action continueTransition, Action failAction)
{
    auto args = std::make_shared<Internal::HideCallArgs>();
    args->TriggerHierarchyEvents = true;
    args->OverrideCall = true;
    args->SkipQueue = true;
    args->callType = Internal::CallType::History;
    args->CallSourceWindow = &newTopWindow;
    args->AddFailCallback(std::move(failAction));
    // The continuation runs here as soon as the hide has started; adding it as a success callback
    // too would run it twice.
    if (BothSimultaneous(&newTopWindow)) {
        LogElementEvent(Utility::Format("will hide simultaneously with the show of window {0}.", newTopWindow.Key()));
        Hide(std::move(args));
        if (continueTransition) continueTransition();
        return;
    }
    LogElementEvent(Utility::Format("will hide triggering show of window  {0}.", newTopWindow.Key()));
    // A hidden window would reject the hide and terminate the arguments, which runs failAction, so
    // the continuation is called directly.
    if (IsHidden()) {
        if (continueTransition) continueTransition();
        return;
    }
    args->AddSuccessCallback(std::move(continueTransition));
    Hide(std::move(args));
}

void StandardWindow::ReactOnHideCall(Window* prevTopWindow)
{
    auto showArgs = std::make_shared<Internal::ShowCallArgs>();
    showArgs->callType = Internal::CallType::History;
    showArgs->CallSourceWindow = prevTopWindow;
    auto enableArgs = std::make_shared<Internal::EnableCallArgs>();
    enableArgs->CallType = Internal::EnableCallType::History;
    enableArgs->CallSourceWindow = prevTopWindow;
    const std::string previousKey = prevTopWindow ? prevTopWindow->Key() : std::string();
    if (BothSimultaneous(prevTopWindow)) {
        LogElementEvent(Utility::Format("will show simultaneously during {0} window hide.", previousKey));
        if (IsVisible()) {
            Enable(std::move(enableArgs));
        } else {
            showArgs->SkipQueue = true;
            Show(std::move(showArgs));
        }
        return;
    }
    LogElementEvent(Utility::Format("will show after {0} window hide.", previousKey));
    if (!IsVisible()) {
        // Through the queue: it runs after the hide under way.
        Show(std::move(showArgs));
        return;
    }
    // A visible window only needs enabling. With no window above, or one already hidden, there is
    // no Hidden event to wait for.
    if (!prevTopWindow || prevTopWindow->IsHidden()) {
        UIElement::Enable();
        return;
    }
    // Once, when the window above has hidden, and only while this one is still visible. The subscription is this
    // window's own: it ends with it.
    history->enableAfterHide = Platform::ScopedSubscription(prevTopWindow->Hidden(), [this, enableArgs] {
        EnableArgs args = enableArgs;  // kept past the reset, which lets go of this handler
        history->enableAfterHide.Reset();
        if (IsVisible()) Enable(std::move(args));
    });
}

} // namespace Mirvalen::UI
