// UIElement: the base of every window — a scene component that shows, hides, enables and disables itself with an
// effect-group transition, one request at a time through its hierarchy's command queue.
//
//   // given: Mirvalen::UI::UIElement& element;
//   element.TryInitialize();                        // hidden and disabled; visibleOnActivation shows it at once
//   element.Show([] { Use(1); }, [] { Use(0); });   // queued on the hierarchy, or at once when reversing a hide
//   element.HideWithoutTransition();                // skips the queue and the transition
//
// A request either runs at once (SkipQueue; or an override of the opposite running transition while nothing is
// queued for the element, which then holds the command worker until it ends) or becomes a task on the hierarchy's
// worker. Every request's arguments end in exactly one of their two callbacks: success, or fail (refused, reversed,
// dropped by the queue's rules, removed, or cut off because the element's object went away mid-transition).
// Callbacks of one arguments object run in the order added: the caller's, then the worker's unlock or the task's
// completion, then the transition stop. Events (Shown, Hidden, ...) fire on the main thread during the state change
// they name; handlers may make new requests. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"
#include "presentation/effects/effect_group.h"
#include "presentation/ui/ui_call_args.h"

namespace Mirvalen::UI {

class Hierarchy;

class UIElement : public Platform::Component {
public:
    using Action = std::function<void()>;
    using ShowArgs = std::shared_ptr<Internal::ShowCallArgs>;
    using HideArgs = std::shared_ptr<Internal::HideCallArgs>;
    using EnableArgs = std::shared_ptr<Internal::EnableCallArgs>;
    using DisableArgs = std::shared_ptr<Internal::DisableCallArgs>;

    // Content (scene data).
    bool visibleOnActivation = false;
    float showTransitionTime = 0.25f;  // seconds
    float hideTransitionTime = 0.25f;  // seconds; unused while equalTransitionTime
    bool equalTransitionTime = true;

    Platform::Event<>& Initialized() { return run->initialized; }
    Platform::Event<>& Deinitialized() { return run->deinitialized; }
    Platform::Event<>& Shown() { return run->shown; }
    Platform::Event<>& Hidden() { return run->hidden; }
    Platform::Event<>& Enabled() { return run->enabled; }
    Platform::Event<>& Disabled() { return run->disabled; }
    Platform::Event<>& WillShow() { return run->willShow; }
    Platform::Event<>& WillHide() { return run->willHide; }

    bool IsInitialized() const { return run->isInitialized; }
    // The element's own enabled state (interactive), not the component's switch of the engine.
    bool IsEnabled() const { return run->isEnabled; }
    bool IsDisabled() const { return !run->isEnabled; }
    bool IsShowing() const { return run->isShowing; }
    bool IsHiding() const { return run->isHiding; }
    bool IsVisible() const { return run->isVisible; }
    bool IsHidden() const { return run->isHidden; }
    bool IsInTransition() const { return run->isShowing || run->isHiding; }
    bool IsRegisteredInShowQueue() const { return run->isRegisteredInShowQueue; }
    bool IsRegisteredInHideQueue() const { return run->isRegisteredInHideQueue; }
    virtual int HierarchyPower() const { return 0; }
    // At least 0.05 s each; with equalTransitionTime the hide takes the show's time.
    float ShowTransitionTime() const;
    float HideTransitionTime() const;

    Effects::EffectGroup* EffectGroup() const { return run->effectGroup.get(); }
    Hierarchy* ParentHierarchy() const { return run->parentHierarchy.Get(); }

    void Show(Action success = {}, Action fail = {});
    void ShowWithoutTransition(Action success = {}, Action fail = {});
    void Hide(Action success = {}, Action fail = {});
    void HideWithoutTransition(Action success = {}, Action fail = {});
    void Enable();
    void Disable();

    // Request entries (overridden by the window kinds), and the steps the queued tasks call.
    virtual void Show(ShowArgs args);
    virtual void Hide(HideArgs args);
    void InvokeShow(const ShowArgs& args);
    void InvokeHide(const HideArgs& args);
    virtual void Enable(EnableArgs args);
    virtual void Disable(DisableArgs args);

    void TryInitialize();
    void TryDeinitialize();
    void BindToHierarchy(Hierarchy& hierarchy, int layer, bool resetWindowPosition);
    void OnProcessTerminated();

protected:
    UIElement() = default;

    virtual void RunExecuteShow(const ShowArgs& args) { ExecuteShow(args); }
    virtual void LogElementEvent(const std::string& message);
    virtual void ExecuteShow(const ShowArgs& args);
    virtual void ShowFailed(const ShowArgs& args);
    virtual void ShowSuccessful(const ShowArgs& args);
    virtual void ExecuteHide(const HideArgs& args);
    virtual void HideFailed(const HideArgs& args);
    virtual void HideSuccessful(const HideArgs& args);
    virtual void OnWillShow() { run->willShow.Invoke(); }
    virtual void OnWillHide() { run->willHide.Invoke(); }
    virtual void OnEnabled() { run->enabled.Invoke(); }
    virtual void OnDisabled() { run->disabled.Invoke(); }
    virtual void OnShown() { run->shown.Invoke(); }
    virtual void OnHidden() { run->hidden.Invoke(); }
    virtual void InitializeInternal();
    virtual void DeinitializeInternal() {}
    virtual void Initialize() {}
    virtual void Deinitialize() {}
    virtual void BindToHierarchyInternal(Hierarchy& hierarchy, int layer, bool resetWindowPosition);

    void SetParentHierarchy(Hierarchy* hierarchy);

    // The call whose transition runs; it is failed when the transition is cut off (see OnDisable).
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Hierarchy;

    Effects::EffectGroup::ObscuringTest NestedElementTest() const;
    void FailCallInFlight(bool keepGroup);
    static void HoldCommandWorker(Hierarchy& hierarchy, Internal::UICallArgs& args);

    struct Running {
        Platform::Event<> initialized, deinitialized, shown, hidden, enabled, disabled, willShow, willHide;
        bool isInitialized, isEnabled, isShowing, isHiding, isVisible, isHidden;
        bool isRegisteredInShowQueue, isRegisteredInHideQueue;
        std::unique_ptr<Effects::EffectGroup> effectGroup;
        Platform::Weak<Hierarchy> parentHierarchy;
        // The show or hide whose transition is playing; empty otherwise.
        ShowArgs showInFlight;
        HideArgs hideInFlight;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Mirvalen::UI
