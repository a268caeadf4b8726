// VisualElement: one node of a retained-mode document — a name, a list of classes, a style, children it owns, the
// rectangle the layout gave it, and the two events a client listens to: Clicked and GeometryChanged. A document's
// tree hangs under its panel's root (panel.h); UIDocument (ui_document.h) builds it from a layout file and routes the
// pointer to it.
//
//   // given: Platform::UI::VisualElement& root; void Open();
//   for (Platform::UI::VisualElement* icon : root.Query({}, "icon")) icon->style.width = 56.0f;
//   Platform::UI::VisualElement& button = root.Add(std::make_unique<Platform::UI::VisualElement>());
//   button.AddToClassList("icon");
//   Platform::ScopedSubscription opened(button.Clicked(), [](const Platform::UI::ClickEvent&) { Open(); });
//
// Queries walk the element and its descendants in pre-order (children in order) and keep those that match every
// given criterion: the name, the class, the C++ type (Query<T>). Clicked is raised on the element a click picked
// (the press and the release on the same element) and then on each of its ancestors up to the root, with the same
// event (`target` the picked element, `currentTarget` the one raising). GeometryChanged is raised after a layout pass
// that changed the element's rectangle — the first pass included — once the whole pass is done, so a handler may
// change styles (the panel lays out again, a few times at most). Handlers may add and remove handlers. An element
// is a subclass to be created by a type name when registered in ElementTypes (visual_tree_asset.h).
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/math/rect.h"
#include "platform/ui/document/style.h"
#include "platform/weak_anchor.h"

namespace Platform::UI {

class Panel;
class VisualElement;

struct ClickEvent {
    VisualElement* target = nullptr;
    VisualElement* currentTarget = nullptr;
    // Panel units.
    Vector2 position{};
};

struct GeometryChangedEvent {
    Rect oldRect;
    Rect newRect;
};

class VisualElement {
public:
    VisualElement() = default;
    virtual ~VisualElement();
    VisualElement(const VisualElement&) = delete;
    VisualElement& operator=(const VisualElement&) = delete;

    std::string name;
    Style style;
    PickingMode pickingMode = PickingMode::Position;

    const std::vector<std::string>& GetClasses() const { return classes; }
    // Adding a class the element has already changes nothing.
    void AddToClassList(std::string className);
    void RemoveFromClassList(std::string_view className);
    bool ClassListContains(std::string_view className) const;

    VisualElement* Parent() const { return parent; }
    // Appends `child` and answers it; a null child is refused (std::invalid_argument).
    VisualElement& Add(std::unique_ptr<VisualElement> child);
    int ChildCount() const { return static_cast<int>(children.size()); }
    VisualElement& ChildAt(int index) const { return *children.at(static_cast<std::size_t>(index)); }
    // The panel of the tree's root; null for a tree that hangs under no panel.
    Panel* GetPanel() const;

    // Empty criteria match everything.
    std::vector<VisualElement*> Query(std::string_view elementName = {}, std::string_view className = {});
    template <typename T>
    std::vector<T*> Query(std::string_view elementName = {}, std::string_view className = {})
    {
        std::vector<T*> found;
        for (VisualElement* element : Query(elementName, className)) {
            if (auto* typed = dynamic_cast<T*>(element)) found.push_back(typed);
        }
        return found;
    }
    // The first match, or null.
    VisualElement* Q(std::string_view elementName = {}, std::string_view className = {});

    // The rectangle of the last layout pass in panel units, origin at the panel's top left, y down.
    const Rect& WorldBound() const { return worldBound; }
    // Displayed and visible, and so is every ancestor.
    bool IsShown() const;
    // Shown and its rectangle holds `panelPoint`; PickingMode is the panel's business.
    bool ContainsPoint(Vector2 panelPoint) const;

    Event<const ClickEvent&>& Clicked() { return clicked; }
    Event<const GeometryChangedEvent&>& GeometryChanged() { return geometryChanged; }

    Weak<VisualElement> Handle() const { return anchor.Handle(); }

private:
    friend class Panel;

    std::vector<std::string> classes;
    VisualElement* parent = nullptr;
    std::vector<std::unique_ptr<VisualElement>> children;
    Panel* panel = nullptr;  // on a panel's root only
    Rect worldBound;
    Event<const ClickEvent&> clicked;
    Event<const GeometryChangedEvent&> geometryChanged;
    WeakAnchor<VisualElement> anchor{this};
};

} // namespace Platform::UI
