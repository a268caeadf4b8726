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

void UIShowElementTask::Execute()
{
    UITask::Execute();
    UIElement* target = targetElement.Get();
    if (!target) {
        Fail();
        args->Terminate();
        return;
    }
    args->AddSuccessCallback(SuccessAction());
    args->AddFailCallback(FailAction());
    target->InvokeShow(args);
}

bool UIShowElementTask::WouldCancel(const WorkerTask& other) const
{
    const auto* hide = dynamic_cast<const UIHideElementTask*>(&other);
    return hide && IsTheSameTarget(*hide);
}

void UIHideElementTask::Execute()
{
    UITask::Execute();
    UIElement* target = targetElement.Get();
    if (!target) {
        Fail();
        args->Terminate();
        return;
    }
    args->AddSuccessCallback(SuccessAction());
    args->AddFailCallback(FailAction());
    target->InvokeHide(args);
}

bool UIHideElementTask::WouldCancel(const WorkerTask& other) const
{
    const auto* show = dynamic_cast<const UIShowElementTask*>(&other);
    return show && IsTheSameTarget(*show);
}

} // namespace Mirvalen::UI
