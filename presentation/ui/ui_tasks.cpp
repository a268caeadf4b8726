/*
 * Carries out a queued show or hide by hooking the task's own completions into the request's
 * arguments and then handing those arguments to the element. Both Execute overrides go through
 * AttachToTarget, so the callbacks are in place before the element starts. Tasks are matched by
 * the address stored at construction, which still works once the element is gone.
 */
#include "presentation/ui/ui_tasks.h"

#include <typeinfo>

#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {

bool UITask::WouldCancel(const WorkerTask& other) const
{
    (void)other;
    return false;
}

bool UITask::IsTheSameAs(const WorkerTask& other) const
{
    const auto* task = dynamic_cast<const UITask*>(&other);
    // The typeid test keeps a show from equalling a hide of the same element, which the cast to
    // UITask alone would let through.
    return task && typeid(*task) == typeid(*this) && IsTheSameTarget(*task);
}

bool UITask::CollapsesAcross(const WorkerTask& between) const
{
    const auto* task = dynamic_cast<const UITask*>(&between);
    return task && IsTheSameTarget(*task);
}

void UITask::Discarded()
{
    if (UIElement* target = targetElement.Get()) {
        if (Hierarchy* hierarchy = target->ParentHierarchy()) hierarchy->RefreshQueueFlags(*target);
    }
    Arguments().Terminate();
}

UIElement::Action UITask::SuccessAction()
{
    // The task owns its arguments and they hold this callback, so a shared pointer here would keep
    // both alive in a cycle. Once the task is gone the callback does nothing.
    return [weak = weak_from_this()] {
        if (auto task = weak.lock()) task->Success();
    };
}

UIElement::Action UITask::FailAction()
{
    return [weak = weak_from_this()] {
        if (auto task = weak.lock()) task->Fail();
    };
}

UIElement* UITask::AttachToTarget()
{
    UIElement* target = targetElement.Get();
    Internal::ShowHideCallArgs& arguments = Arguments();
    if (!target) {
        Fail();
        arguments.Terminate();
        return nullptr;
    }
    arguments.AddSuccessCallback(SuccessAction());
    arguments.AddFailCallback(FailAction());
    return target;
}

void UIShowElementTask::Execute()
{
    UITask::Execute();
    if (UIElement* target = AttachToTarget()) target->InvokeShow(args);
}

bool UIShowElementTask::WouldCancel(const WorkerTask& other) const
{
    const auto* hide = dynamic_cast<const UIHideElementTask*>(&other);
    return hide && IsTheSameTarget(*hide);
}

void UIHideElementTask::Execute()
{
    UITask::Execute();
    if (UIElement* target = AttachToTarget()) target->InvokeHide(args);
}

bool UIHideElementTask::WouldCancel(const WorkerTask& other) const
{
    const auto* show = dynamic_cast<const UIShowElementTask*>(&other);
    return show && IsTheSameTarget(*show);
}

} // namespace Mirvalen::UI
