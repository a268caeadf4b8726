/*
 * Takes a UI element through showing, visible, hiding and hidden, with transitions played by its
 * effect group. The public calls wrap their callbacks in an arguments object; the internal Show
 * and Hide either queue it with the parent hierarchy or invoke it at once. Invoke rejects requests
 * that change nothing, Execute sets the flags and starts the transition, and the Successful or
 * Failed handler settles the flags and runs the callbacks. Flags, group and calls in flight live
 * in run; TryInitialize resets the flags and builds the group, so it belongs before the first
 * show.
 */
#include "presentation/ui/ui_element.h"

#include <algorithm>
#include <utility>

#include "core/logging/log.h"
#include "platform/engine/ref.h"
#include "platform/main_thread.h"
#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {


float UIElement::ShowTransitionTime() const { return std::max(showTransitionTime, 0.05f); }

float UIElement::HideTransitionTime() const
{
    // With equalTransitionTime the show time serves both directions: show 0.3 and hide 0.8 give
    // 0.3 here. A zero or negative time is raised to 0.05.
    return std::max(equalTransitionTime ? showTransitionTime : hideTransitionTime, 0.05f);
}

void UIElement::Show(Action success, Action fail)
{
    PLATFORM_CHECK_MAIN_THREAD("UIElement::Show");
    LogElementEvent("Public show call requested");
    auto args = std::make_shared<Internal::ShowCallArgs>();
    args->AddSuccessCallback(std::move(success));
    args->AddFailCallback(std::move(fail));
    Show(std::move(args));
}

void UIElement::ShowWithoutTransition(Action success, Action fail)
{
    PLATFORM_CHECK_MAIN_THREAD("UIElement::ShowWithoutTransition");
    LogElementEvent("Public show w/o transition call requested");
    auto args = std::make_shared<Internal::ShowCallArgs>();
    args->SkipTransition = true;
    args->SkipQueue = true;
    args->AddSuccessCallback(std::move(success));
    args->AddFailCallback(std::move(fail));
    Show(std::move(args));
}

void UIElement::Hide(Action success, Action fail)
{
    PLATFORM_CHECK_MAIN_THREAD("UIElement::Hide");
    LogElementEvent("Public hide call requested");
    auto args = std::make_shared<Internal::HideCallArgs>();
    args->AddSuccessCallback(std::move(success));
    args->AddFailCallback(std::move(fail));
    Hide(std::move(args));
}

void UIElement::HideWithoutTransition(Action success, Action fail)
{
    PLATFORM_CHECK_MAIN_THREAD("UIElement::HideWithoutTransition");
    LogElementEvent("Public hide w/o transition call requested");
    auto args = std::make_shared<Internal::HideCallArgs>();
    args->SkipTransition = true;
    args->SkipQueue = true;
    args->AddSuccessCallback(std::move(success));
    args->AddFailCallback(std::move(fail));
    Hide(std::move(args));
}

void UIElement::Enable()
{
    LogElementEvent(std::string("Enable requested. Is enabled: ") + (run->isEnabled ? "True" : "False"));
    if (!run->isEnabled) Enable(std::make_shared<Internal::EnableCallArgs>());
}

void UIElement::Disable()
{
    if (run->isEnabled) Disable(std::make_shared<Internal::DisableCallArgs>());
}

void UIElement::Show(ShowArgs args)
{
    LogElementEvent("Internal show call");
    if (args->IsTerminated) {
        LogElementEvent("Show call aborted, because of args termiate flag.");
        return;
    }
    Hierarchy* hierarchy = ParentHierarchy();
    // A show may cut into a running hide instead of queueing, but only while the hierarchy has no
    // tasks for this element; otherwise it would overtake requests made earlier.
    const bool overriding = run->isHiding && args->OverrideCall && !(hierarchy && hierarchy->HasTasksForElement(*this));
    if (!args->SkipQueue && !overriding) {
        if (!hierarchy) {
            // Queued requests need a hierarchy's worker; without one the request cannot run (an unbound element).
            LogElementEvent("Show call refused: the element is bound to no hierarchy");
            args->Terminate();
            return;
        }
        LogElementEvent("Show call will be registered in the queue");
        run->isRegisteredInShowQueue = true;
        hierarchy->CreateShowRequest(*this, args);
        return;
    }
    LogElementEvent(std::string("Show call will invoke immediately becasue SkipQueue: ") +
                    (args->SkipQueue ? "True" : "False") + " | Hiding & Override: " + (overriding ? "True" : "False"));
    // Read now, because ExecuteShow clears isHiding.
    args->CausedCallOverride = run->isHiding;
    // Only a reversal holds the worker; a SkipQueue call runs beside the queue without locking it.
    if (!args->SkipQueue && hierarchy) HoldCommandWorker(*hierarchy, *args);
    InvokeShow(args);
}

void UIElement::Hide(HideArgs args)
{
    LogElementEvent("Internal hide call");
    if (args->IsTerminated) {
        LogElementEvent("Hide call aborted, because of args terminate flag.");
        return;
    }
    Hierarchy* hierarchy = ParentHierarchy();
    // Mirrors Show: with OverrideCall set, as HideCallArgs does by default, a hide reverses a
    // running show unless tasks for the element are waiting.
    const bool overriding = run->isShowing && args->OverrideCall && !(hierarchy && hierarchy->HasTasksForElement(*this));
    if (!args->SkipQueue && !overriding) {
        if (!hierarchy) {
            LogElementEvent("Hide call refused: the element is bound to no hierarchy");
            args->Terminate();
            return;
        }
        LogElementEvent("Hide call will be registered in the queue");
        run->isRegisteredInHideQueue = true;
        hierarchy->CreateHideRequest(*this, args);
        return;
    }
    LogElementEvent(std::string("Hide call will invoke immediately because SkipQueue: ") +
                    (args->SkipQueue ? "True" : "False") + " | Showing & Override: " + (overriding ? "True" : "False"));
    args->CausedCallOverride = run->isShowing;
    if (!args->SkipQueue && hierarchy) HoldCommandWorker(*hierarchy, *args);
    InvokeHide(args);
}

// The queue waits until this call ends, whichever way it ends.
void UIElement::HoldCommandWorker(Hierarchy& hierarchy, Internal::UICallArgs& args)
{
    hierarchy.CommandWorker().Lock();
    // Success and failure share one Once wrapper, so the Lock is matched by a single Unlock even
    // if both lists run. The weak handle covers a hierarchy destroyed before the call ends.
    Action unlock = Internal::Once([weak = hierarchy.Handle()] {
        if (Hierarchy* h = weak.Get()) h->CommandWorker().Unlock();
    });
    args.AddSuccessCallback(unlock);
    args.AddFailCallback(unlock);
}

void UIElement::InvokeShow(const ShowArgs& args)
{
    if (args->IsTerminated) {
        LogElementEvent("Show invoke aborted, because of args termiate flag.");
        return;
    }
    // A repeated show counts as failed, not as done: the fail callbacks run and the success
    // callbacks do not. During a hide both flags are false, so a reversal passes.
    if (run->isShowing || run->isVisible) {
        LogElementEvent(std::string("Show invoke aborted, because IsShowing ") + (run->isShowing ? "True" : "False") +
                        " | IsVisible " + (run->isVisible ? "True" : "False") + ".");
        args->Terminate();
        return;
    }
    LogElementEvent("Show execution will be invoked.");
    RunExecuteShow(args);
}

void UIElement::InvokeHide(const HideArgs& args)
{
    if (args->IsTerminated) {
        LogElementEvent("Hide invoke aborted, because of args termiate flag.");
        return;
    }
    // InitializeInternal sets isHidden, so hiding an element that was never shown fails here.
    if (run->isHiding || run->isHidden) {
        LogElementEvent(std::string("Hide invoke aborted, because IsHiding ") + (run->isHiding ? "True" : "False") +
                        " | IsHidden " + (run->isHidden ? "True" : "False") + ".");
        args->Terminate();
        return;
    }
    LogElementEvent("Hide execution will be invoked.");
    ExecuteHide(args);
}

void UIElement::ExecuteShow(const ShowArgs& args)
{
    if (args->IsTerminated) {
        LogElementEvent("Show execution aborted, because of args terminate flag.");
        run->isShowing = false;
        return;
    }
    run->isHidden = false;
    run->isRegisteredInShowQueue = false;
    // Runs before isShowing is set but with isHidden already cleared.
    OnWillShow();
    run->isShowing = true;
    run->isHiding = false;
    // Activated before the transition starts, since its routine runs on this object.
    GetGameObject().SetActive(true);
    Effects::EffectGroup* group = EffectGroup();
    if (args->SkipTransition || !group) {
        LogElementEvent("Show execution will start without transition.");
        // A jump ends a running hide without its callbacks: the hide fails first, as a reversal would fail it.
        FailCallInFlight(true);
        // Fetched again, because FailCallInFlight may have replaced the group and left the old
        // pointer dangling.
        group = EffectGroup();
        if (group) group->PlayImmediateShowTransition();
        ShowSuccessful(args);
        return;
    }
    LogElementEvent("Show execution will start with transition.");
    group->ShowTransitionTime = ShowTransitionTime();
    const Platform::Ref<UIElement> self(this);
    // Recorded before playing: if the transition finished within the call, recording it afterwards
    // would leave a completed show in flight.
    run->showInFlight = args;
    group->PlayShowTransition(
        [self, args] {
            if (self) self->ShowSuccessful(args);
        },
        [self, args] {
            if (self) self->ShowFailed(args);
        });
    // Terminating the arguments during the transition therefore also stops the effect group. Added
    // last, this runs after the caller's fail callbacks and a worker unlock.
    args->AddFailCallback([self] {
        if (self) self->OnProcessTerminated();
    });
}

void UIElement::ExecuteHide(const HideArgs& args)
{
    if (args->IsTerminated) return;
    run->isVisible = false;
    run->isRegisteredInHideQueue = false;
    OnWillHide();
    run->isShowing = false;
    run->isHiding = true;
    Disable();
    Effects::EffectGroup* group = EffectGroup();
    if (args->SkipTransition || !group) {
        LogElementEvent("Hide execution will start without transition.");
        FailCallInFlight(true);
        group = EffectGroup();
        if (group) group->PlayImmediateHideTransition();
        HideSuccessful(args);
        return;
    }
    LogElementEvent("Hide execution will start with transition.");
    group->HideTransitionTime = HideTransitionTime();
    const Platform::Ref<UIElement> self(this);
    run->hideInFlight = args;
    group->PlayHideTransition(
        [self, args] {
            if (self) self->HideSuccessful(args);
        },
        [self, args] {
            if (self) self->HideFailed(args);
        });
    args->AddFailCallback([self] {
        if (self) self->OnProcessTerminated();
    });
}

void UIElement::ShowSuccessful(const ShowArgs& args)
{
    // Cleared only if it still holds this call, so a late completion leaves a newer show in place.
    if (run->showInFlight == args) run->showInFlight.reset();
    LogElementEvent("Show succeeded");
    run->isShowing = false;
    run->isVisible = true;
    run->isHidden = false;
    OnShown();
    args->OnSuccessCallback();
    // Comes after the success callbacks. If one of them started a hide transition, isHiding makes
    // this return without effect.
    Enable();
}

void UIElement::ShowFailed(const ShowArgs& args)
{
    if (run->showInFlight == args) run->showInFlight.reset();
    LogElementEvent("Show failed");
    // Neither isVisible nor isHidden is set here. Unless a hide has taken over, the element is
    // left in between and accepts a new show as well as a hide.
    run->isShowing = false;
    args->OnFailCallback();
}

void UIElement::HideSuccessful(const HideArgs& args)
{
    if (run->hideInFlight == args) run->hideInFlight.reset();
    run->isHiding = false;
    run->isVisible = false;
    run->isHidden = true;
    // The hide leaves its in-flight slot before this deactivation; otherwise OnDisable would fail
    // a hide that has just succeeded.
    GetGameObject().SetActive(false);
    OnHidden();
    args->OnSuccessCallback();
}

void UIElement::HideFailed(const HideArgs& args)
{
    if (run->hideInFlight == args) run->hideInFlight.reset();
    // isVisible and isEnabled, cleared by ExecuteHide, are not restored; a later successful show
    // sets both again.
    run->isHiding = false;
    args->OnFailCallback();
}

void UIElement::Enable(EnableArgs args)
{
    if (args->IsTerminated) return;
    if (run->isHiding) {
        // Enabling during a hide only counts once the element has hidden.
        run->isEnabled = run->isHidden;
        if (!run->isEnabled) return;
    } else {
        run->isEnabled = true;
    }
    OnEnabled();
}

void UIElement::Disable(DisableArgs args)
{
    if (args->IsTerminated) return;
    run->isEnabled = false;
    OnDisabled();
}

void UIElement::TryInitialize()
{
    if (run->isInitialized) return;
    // Flags and group are ready before Initialize runs, and isInitialized is set before the event,
    // so handlers and the show below find a prepared element. That show skips the queue and needs
    // no hierarchy.
    InitializeInternal();
    Initialize();
    run->isInitialized = true;
    run->initialized.Invoke();
    if (visibleOnActivation) ShowWithoutTransition();
}

void UIElement::TryDeinitialize()
{
    if (!run->isInitialized) return;
    // The reverse of TryInitialize: Deinitialize runs while the internal state still exists.
    Deinitialize();
    DeinitializeInternal();
    run->isInitialized = false;
    run->deinitialized.Invoke();
}

void UIElement::InitializeInternal()
{
    run->isEnabled = false;
    run->isShowing = false;
    run->isHiding = false;
    run->isVisible = false;
    run->isHidden = true;
    run->effectGroup = std::make_unique<Effects::EffectGroup>(*this, NestedElementTest());
}

Effects::EffectGroup::ObscuringTest UIElement::NestedElementTest() const
{
    return [](const Platform::Component& component) { return dynamic_cast<const UIElement*>(&component) != nullptr; };
}

void UIElement::BindToHierarchy(Hierarchy& hierarchy, int layer, bool resetWindowPosition)
{
    BindToHierarchyInternal(hierarchy, layer, resetWindowPosition);
}

void UIElement::BindToHierarchyInternal(Hierarchy& hierarchy, int layer, bool resetWindowPosition)
{
    (void)hierarchy;
    (void)resetWindowPosition;
    GetGameObject().SetLayer(layer);
    Disable();
    GetGameObject().SetActive(false);
}

void UIElement::SetParentHierarchy(Hierarchy* hierarchy)
{
    // Held weakly, so a destroyed hierarchy reads as none; passing null unbinds the element.
    run->parentHierarchy = hierarchy ? hierarchy->Handle() : Platform::Weak<Hierarchy>{};
}

void UIElement::OnProcessTerminated()
{
    if (Effects::EffectGroup* group = EffectGroup()) group->StopTransition();
}

void UIElement::LogElementEvent(const std::string& message) { Log::InfoFormat("[ui] '{0}' - {1}.", Name(), message); }

// A disabled object can be shown again and needs a fresh group; a destroyed one does not.
void UIElement::OnDisable() { FailCallInFlight(true); }

void UIElement::OnDestroy() { FailCallInFlight(false); }

// The transition routine ran on this object and stopped with it, so neither of its callbacks would ever come: the
// call fails instead (its fail callback releases whatever waits on it, the command worker included). The group is
// replaced first, so that the failure's transition stop cannot report the cut-off transition as a success.
void UIElement::FailCallInFlight(bool keepGroup)
{
    // With no call in flight the group stays as it is, so ordinary disabling does not rebuild it.
    if (!run->showInFlight && !run->hideInFlight) return;
    run->effectGroup.reset();
    if (keepGroup) run->effectGroup = std::make_unique<Effects::EffectGroup>(*this, NestedElementTest());
    // The slot is emptied before the failure runs, so a fail callback that leads back here does
    // not fail the same call twice.
    if (ShowArgs show = std::move(run->showInFlight)) ShowFailed(show);
    if (HideArgs hide = std::move(run->hideInFlight)) HideFailed(hide);
}

} // namespace Mirvalen::UI
