/*
 * Keeps a tree of elements in which each parent owns its children and each child points back to
 * its parent. Searches run down through the children, while visibility and the owning panel are
 * found by climbing the parent pointers. Nothing is cached, so a changed style or a newly added
 * subtree counts at the next call.
 */
#include "platform/ui/document/visual_element.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Platform::UI {
namespace {

// Appends the element before its descendants, which gives document order. Both criteria must hold,
// and an empty one passes; a parent that fails does not stop the search below it.
void Collect(VisualElement& element, std::string_view elementName, std::string_view className,
             std::vector<VisualElement*>& found)
{
    if ((elementName.empty() || element.name == elementName) &&
        (className.empty() || element.ClassListContains(className))) {
        found.push_back(&element);
    }
    for (int i = 0; i < element.ChildCount(); ++i) Collect(element.ChildAt(i), elementName, className, found);
}

} // namespace

// Children first, while the parent's members still exist for anything their destructors reach.
VisualElement::~VisualElement()
{
    anchor.Invalidate();
    children.clear();
}

void VisualElement::AddToClassList(std::string className)
{
    if (!ClassListContains(className)) classes.push_back(std::move(className));
}

void VisualElement::RemoveFromClassList(std::string_view className)
{
    std::erase_if(classes, [&](const std::string& c) { return c == className; });
}

bool VisualElement::ClassListContains(std::string_view className) const
{
    return std::find(classes.begin(), classes.end(), className) != classes.end();
}

VisualElement& VisualElement::Add(std::unique_ptr<VisualElement> child)
{
    if (!child) throw std::invalid_argument("VisualElement::Add: no element");
    child->parent = this;
    children.push_back(std::move(child));
    // The element lives on the heap, so this reference stays good when the vector of children
    // grows.
    return *children.back();
}

Panel* VisualElement::GetPanel() const
{
    // Only the topmost element carries the panel pointer, so a subtree needs no update when it is
    // attached.
    const VisualElement* root = this;
    while (root->parent) root = root->parent;
    return root->panel;
}

std::vector<VisualElement*> VisualElement::Query(std::string_view elementName, std::string_view className)
{
    std::vector<VisualElement*> found;
    Collect(*this, elementName, className, found);
    return found;
}

VisualElement* VisualElement::Q(std::string_view elementName, std::string_view className)
{
    // The whole subtree is searched even though just the first match in pre-order is used.
    const std::vector<VisualElement*> found = Query(elementName, className);
    return found.empty() ? nullptr : found.front();
}

bool VisualElement::IsShown() const
{
    for (const VisualElement* e = this; e; e = e->parent) {
        if (e->style.display == DisplayStyle::None || e->style.visibility == Visibility::Hidden) return false;
    }
    return true;
}

bool VisualElement::ContainsPoint(Vector2 panelPoint) const
{
    return IsShown() && worldBound.Contains(panelPoint);
}

} // namespace Platform::UI
