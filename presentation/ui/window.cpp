/*
 * Adds to the element's show, hide and enable steps what concerns the window's hierarchy and pool.
 * A show or hide asked of a pool origin is redirected to one of its instances; other requests go
 * on to UIElement, whose hooks are overridden here to pass the news to the hierarchy. Hooks that
 * need the hierarchy look it up when they run and skip that part when there is none.
 */
#include "presentation/ui/window.h"

#include "core/exception_types.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "presentation/ui/hierarchy.h"
#include "presentation/ui/safe_area_stretch.h"
#include "presentation/ui/windows_pools.h"

namespace Mirvalen::UI {

void Window::SetKey(const std::string& newKey)
{
    // Without a hierarchy any key is taken. A refused key leaves the old one in place and raises
    // no event, so a caller that must know the outcome has to compare Key() afterwards.
    Hierarchy* hierarchy = ParentHierarchy();
    if (hierarchy && !hierarchy->IsValidWindowKey(newKey)) return;
    const std::string old = key;
    key = newKey;
    window->keyChanged.Invoke(old, key);
    LogElementEvent("New key set");
}

void Window::Drop(Action callback)
{
    LogElementEvent("Drop requested.");
    if (Hierarchy* hierarchy = ParentHierarchy()) {
        hierarchy->DropWindow(this, std::move(callback));
    } else if (callback) {
        callback();
    }
}

void Window::DropInternal(Action callback)
{
    auto args = std::make_shared<Internal::HideCallArgs>();
    args->OverrideCall = true;
    args->SkipQueue = true;
    args->TriggerHierarchyEvents = false;
    // The same callback is attached to both outcomes, so the drop goes on whether the hide
    // succeeds or fails. The first call gets a copy because the second one moves the callback
    // away.
    args->AddSuccessCallback(callback);
    args->AddFailCallback(std::move(callback));
    Hide(std::move(args));
}

void Window::Show(ShowArgs args)
{
    if (!IsPoolOrigin()) {
        UIElement::Show(std::move(args));
        return;
    }
    // The instance is marked as such by its pool, so IsPoolOrigin is false for it and this second
    // Show goes straight to UIElement instead of asking for yet another instance.
    GetNewWindowInstance<Window>()->Show(std::move(args));
}

void Window::Hide(HideArgs args)
{
    if (!IsPoolOrigin()) {
        UIElement::Hide(std::move(args));
        return;
    }
    Window* last = GetLastWindowInstance<Window>();
    if (!last) throw ArgumentException("Methods of a window using pooling cannot be used while there are no active instances.");
    last->Hide(std::move(args));
}

Window* Window::NewPooledInstance()
{
    const auto ui = Core::UI();
    IWindow* instance = ui ? ui->WindowsPools().GetPooledWindowInstance(this) : nullptr;
    if (!instance) throw ArgumentException("Could not create instance of origin window with key: " + key + ".");
    return dynamic_cast<Window*>(instance);
}

Window* Window::LastPooledInstance()
{
    const auto ui = Core::UI();
    IWindowPool* pool = ui ? ui->WindowsPools().GetWindowPool(this) : nullptr;
    const std::vector<IWindow*> instances = pool ? pool->InstancesInUse() : std::vector<IWindow*>{};
    // The pool lists instances in the order they were taken, so the back is the newest. With
    // Popup1 and then Popup2 in use this is Popup2; after Popup2 is released it is Popup1.
    return instances.empty() ? nullptr : dynamic_cast<Window*>(instances.back());
}

void Window::LogElementEvent(const std::string& message)
{
    Log::InfoFormat("[ui] Window '{0}' -- '{1}'.", key, message);
}

void Window::BindToHierarchyInternal(Hierarchy& hierarchy, int layer, bool resetWindowPosition)
{
    // Read before anything else, because creating the pool at the end moves an origin under
    // another parent.
    window->sourceScene = GetGameObject().GetScene().Name();
    UIElement::BindToHierarchyInternal(hierarchy, layer, resetWindowPosition);
    SetParentHierarchy(&hierarchy);
    hierarchy.AssignWindow(*this);
    hierarchy.NoteSourceScene(*this);
    if (resetWindowPosition) GetTransform().SetLocalPosition({0, 0, 0});
    for (SafeAreaStretch* stretch : GetGameObject().GetComponentsInChildren<SafeAreaStretch>(true)) stretch->Apply(*this);
    // Its pool now: the origin moves under the pool's parent object and is never shown itself.
    if (IsPoolOrigin()) {
        // Comes last because the pool's constructor records the origin's scale and offsets and
        // carries them over to the new parent. Binding the origin again finds the existing pool.
        if (const auto ui = Core::UI()) ui->WindowsPools().GetOrCreateWindowPool(this);
    }
}

void Window::InitializeInternal()
{
    UIElement::InitializeInternal();
    auto* group = GetGameObject().GetComponent<Platform::CanvasGroup>();
    if (!group) group = &GetGameObject().AddComponent<Platform::CanvasGroup>();
    window->canvasGroup = group;
    // Input stays off until OnEnabled turns it on.
    SetInteractive(false);
}

void Window::SetInteractive(bool on)
{
    if (Platform::CanvasGroup* group = window->canvasGroup.Get()) {
        group->interactable = on;
        group->blocksRaycasts = on;
    }
}

void Window::Enable(EnableArgs args)
{
    LogElementEvent("Internal Enable call");
    // Arguments that were terminated earlier must neither start an enable nor be terminated again
    // below.
    if (args->IsTerminated) return;
    Hierarchy* hierarchy = ParentHierarchy();
    if (!hierarchy || !hierarchy->IsLockedByModal() || args->OverrideHierarchyLock) {
        UIElement::Enable(std::move(args));
        return;
    }
    LogElementEvent("Enable could not be executed because of current hierarchy state.");
    args->Terminate();
}

void Window::OnWillShow()
{
    Hierarchy* hierarchy = ParentHierarchy();
    if (hierarchy) hierarchy->UpdateRenderQueue(*this);
    UIElement::OnWillShow();
    if (hierarchy) hierarchy->NotifyWindowWillShow(*this);
    LogElementEvent("Will show");
}

void Window::OnWillHide()
{
    UIElement::OnWillHide();
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->NotifyWindowWillHide(*this);
    LogElementEvent("Will hide");
}

void Window::OnShown()
{
    UIElement::OnShown();
    if (Hierarchy* hierarchy = ParentHierarchy()) {
        hierarchy->WindowShown().Invoke(this);
        hierarchy->ShowOrHideEnded(*this);
    }
    LogElementEvent("Shown");
}

void Window::OnHidden()
{
    UIElement::OnHidden();
    // The release takes the instance out of its hierarchy and puts it under the pool's object, so
    // it has to follow the base hook. The object itself lives on in the pool, and the log line
    // below can still read its key.
    if (IsInstance()) {
        if (const auto ui = Core::UI()) ui->WindowsPools().ReleasePooledWindow(this);
    }
    LogElementEvent("Hidden");
}

void Window::OnEnabled()
{
    // Switched before the event and the base hook, so listeners find the canvas group already
    // accepting input. OnDisabled keeps the same order to cut input off first.
    SetInteractive(true);
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->WindowEnabled().Invoke(this);
    UIElement::OnEnabled();
    LogElementEvent("Enabled");
}

void Window::OnDisabled()
{
    SetInteractive(false);
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->WindowDisabled().Invoke(this);
    UIElement::OnDisabled();
    LogElementEvent("Disabled");
}

void Window::ShowFailed(const ShowArgs& args)
{
    UIElement::ShowFailed(args);
    // A failed show counts as ended too. The hierarchy gets this call on failure as well as from
    // OnShown, so it is not left waiting for a show that will never complete.
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->ShowOrHideEnded(*this);
}

void Window::HideFailed(const HideArgs& args)
{
    UIElement::HideFailed(args);
    if (Hierarchy* hierarchy = ParentHierarchy()) hierarchy->ShowOrHideEnded(*this);
}

void Window::HideSuccessful(const HideArgs& args)
{
    UIElement::HideSuccessful(args);
    const Platform::Ref<Window> self(this);
    Hierarchy* hierarchy = ParentHierarchy();
    if (!self || !hierarchy) return;
    // The order matters to listeners: the hierarchy finishes its own work on the hidden window,
    // then PostHiddenInHierarchyCompleted is raised, and ShowOrHideEnded closes the operation
    // last.
    hierarchy->WindowWasHidden(*this);
    LogElementEvent("Hierarchy operations related to the hidden window completed. Will invoke the "
                    "PostHiddenInHierarchyCompleted event.");
    window->postHidden.Invoke();
    hierarchy->ShowOrHideEnded(*this);
}

} // namespace Mirvalen::UI
