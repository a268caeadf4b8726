// The show and hide commands of the hierarchy's command worker: one queued request of one element, run one at a time.
//
//   // given: Mirvalen::UI::Hierarchy& hierarchy; Mirvalen::UI::UIElement& element;
//   auto args = std::make_shared<Mirvalen::UI::Internal::ShowCallArgs>();
//   hierarchy.CommandWorker().RegisterTask(std::make_shared<Mirvalen::UI::UIShowElementTask>(element, args));
//
// A task finishes through its arguments' callbacks: it adds its own Success and Fail to them and hands them to the
// element's InvokeShow / InvokeHide. A show and a hide of the same element next to each other in the queue cancel
// out; the back-and-forth collapse only reaches across a task of the same element (another element's request is
// never taken away). A task the worker drops without running fails its request (the fail callback runs once) and
// leaves the element's queue flags telling only what is still queued. Main thread only.
#pragma once

#include <memory>

#include "core/utility/worker_task.h"
#include "platform/engine/ref.h"
#include "platform/weak_anchor.h"
#include "presentation/ui/ui_call_args.h"
#include "presentation/ui/ui_element.h"

namespace Mirvalen::UI {

class Hierarchy;

class UITask : public WorkerTask, public std::enable_shared_from_this<UITask> {
public:
    explicit UITask(UIElement& target) : targetElement(&target), targetIdentity(&target) {}

    bool WouldCancel(const WorkerTask& other) const override;
    bool IsTheSameAs(const WorkerTask& other) const override;
    bool CollapsesAcross(const WorkerTask& between) const override;
    void Discarded() override;

    // Whether the task is for `element` (also once the element is gone: identity, never dereferenced).
    bool IsFor(const UIElement* element) const { return targetIdentity == element; }
    bool IsTheSameTarget(const UITask& other) const { return other.targetIdentity == targetIdentity; }
    UIElement* Target() const { return targetElement.Get(); }
    virtual Internal::ShowHideCallArgs& Arguments() const = 0;

protected:
    // The task's own completions, safe to call after the worker has let go of it.
    UIElement::Action SuccessAction();
    UIElement::Action FailAction();
    // The start that showing and hiding share: the target with the task's completions attached to its arguments, or
    // null (the task failed and its arguments terminated) when the target is gone.
    UIElement* AttachToTarget();

    Platform::Ref<UIElement> targetElement;

private:
    const UIElement* targetIdentity;
};

class UIShowElementTask final : public UITask {
public:
    UIShowElementTask(UIElement& target, UIElement::ShowArgs args) : UITask(target), args(std::move(args)) {}
    void Execute() override;
    bool WouldCancel(const WorkerTask& other) const override;
    Internal::ShowHideCallArgs& Arguments() const override { return *args; }

private:
    UIElement::ShowArgs args;
};

class UIHideElementTask final : public UITask {
public:
    UIHideElementTask(UIElement& target, UIElement::HideArgs args) : UITask(target), args(std::move(args)) {}
    void Execute() override;
    bool WouldCancel(const WorkerTask& other) const override;
    Internal::ShowHideCallArgs& Arguments() const override { return *args; }

private:
    UIElement::HideArgs args;
};

} // namespace Mirvalen::UI
