/*
 * Maps the hierarchy's window order onto sibling order under one root object. Root() resolves that
 * object on each use and gives null once it is gone; windows then still receive the canvas but are
 * neither reparented nor sorted.
 */
#include "presentation/ui/transform_hierarchy.h"

#include "presentation/ui/window.h"

namespace Mirvalen::UI {

TransformHierarchy::TransformHierarchy(Platform::Canvas& canvas, Platform::Transform& rootTransform,
                                       bool shrankToSafeArea)
    : rootCanvas(&canvas), root(&rootTransform.GetGameObject())
{
    isShrankToSafeArea = shrankToSafeArea;
}

Platform::Transform* TransformHierarchy::Root() const
{
    Platform::GameObject* object = root.Get();
    return object ? &object->GetTransform() : nullptr;
}

void TransformHierarchy::AssignWindow(Window& window)
{
    if (Platform::Transform* parent = Root()) window.GetTransform().SetParent(parent, false);
    window.SetCanvas(rootCanvas.Get());
}

void TransformHierarchy::SortWindow(Window& window, int index)
{
    if (Root() && window.GetTransform().Parent() == Root()) window.GetTransform().SetSiblingIndex(index);
}

void TransformHierarchy::WindowWasHidden(Window& window)
{
    RemoveFromRenderQueue(window);
    // The window goes after the counted ones: with VisibleCount() at 3 it gets sibling index 3,
    // following 0 to 2.
    if (Root() && window.GetTransform().Parent() == Root()) window.GetTransform().SetSiblingIndex(VisibleCount());
    Hierarchy::WindowWasHidden(window);
}

} // namespace Mirvalen::UI
