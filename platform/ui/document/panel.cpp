/*
 * Turns a tree of styled elements into rectangles and finds and clicks elements by them.
 * Panel::Layout has a LayoutPass compute the rectangles from the root down, stores those that
 * changed, then raises the events and repeats while something still moves. Pick searches the
 * stored rectangles, so it answers for the last layout and not for styles set since. Sizes are in
 * panel units, which Scale ties to screen pixels.
 */
#include "platform/ui/document/panel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/screen.h"

namespace Platform::UI {
namespace {

// Sizing and placing both ask this, so an element that takes no room in its parent's size gets
// none among its siblings either.
bool InFlow(const VisualElement& element)
{
    return element.style.display != DisplayStyle::None && element.style.position == PositionType::Relative;
}

// `row` is the direction of the parent, not of the element whose margins are added.
float MainMargins(const Style& s, bool row) { return row ? s.marginLeft + s.marginRight : s.marginTop + s.marginBottom; }
float CrossMargins(const Style& s, bool row) { return row ? s.marginTop + s.marginBottom : s.marginLeft + s.marginRight; }

// The size an element takes without room given or taken: its own width and height, else what its children in flow
// need along its direction and across it, with its padding.
Vector2 PreferredSize(const VisualElement& element)
{
    const Style& s = element.style;
    const bool row = s.flexDirection == FlexDirection::Row;
    float along = 0.0f;
    float across = 0.0f;
    for (int i = 0; i < element.ChildCount(); ++i) {
        const VisualElement& child = element.ChildAt(i);
        if (!InFlow(child)) continue;
        const Vector2 size = PreferredSize(child);
        // Children add up along the direction, but across it the largest one decides. Two of 50 by
        // 20 and 30 by 40 in a row need 80 by 40.
        along += (row ? size.x : size.y) + MainMargins(child.style, row);
        across = std::max(across, (row ? size.y : size.x) + CrossMargins(child.style, row));
    }
    const float width = (row ? along : across) + s.paddingLeft + s.paddingRight;
    const float height = (row ? across : along) + s.paddingTop + s.paddingBottom;
    // A set width or height replaces the whole sum, padding included: width 100 with padding of 10
    // on each side stays 100. Negative results become 0.
    return {std::max(0.0f, s.width.value_or(width)), std::max(0.0f, s.height.value_or(height))};
}

// Does not own the element; the rectangle is a result that Panel::Layout has yet to store.
struct Placed {
    VisualElement* element;
    Rect rect;
};

// Reads styles and collects results without writing to the elements, so Panel::Layout can still
// compare old and new rectangles. A parent is listed before its subtree, and absolute children
// before their siblings in flow. Elements with display none are not listed and keep their last
// rectangle.
class LayoutPass {
public:
    void Place(VisualElement& element, Rect rect)
    {
        placed.push_back({&element, rect});
        LayOutChildren(element, rect);
    }
    const std::vector<Placed>& Result() const { return placed; }

private:
    void LayOutChildren(const VisualElement& parent, Rect box)
    {
        const Style& s = parent.style;
        const bool row = s.flexDirection == FlexDirection::Row;
        // Padding wider than the box leaves no room instead of a negative size.
        const Rect content{box.x + s.paddingLeft, box.y + s.paddingTop,
                           std::max(0.0f, box.width - s.paddingLeft - s.paddingRight),
                           std::max(0.0f, box.height - s.paddingTop - s.paddingBottom)};
        std::vector<VisualElement*> flow;
        for (int i = 0; i < parent.ChildCount(); ++i) {
            VisualElement& child = parent.ChildAt(i);
            if (child.style.display == DisplayStyle::None) continue;
            // Elements in flow wait until all are known, since their sizes depend on each other.
            // Absolute ones depend on the parent alone and get its full box, not the padded
            // content.
            if (InFlow(child)) flow.push_back(&child);
            else PlaceAbsolute(child, box);
        }
        if (flow.empty()) return;

        std::vector<float> sizes;
        float used = 0.0f;
        float grow = 0.0f;
        float shrink = 0.0f;
        for (const VisualElement* child : flow) {
            const Vector2 preferred = PreferredSize(*child);
            sizes.push_back(row ? preferred.x : preferred.y);
            // Margins count as used room but are not part of `sizes`, so growing and shrinking
            // leave them alone.
            used += sizes.back() + MainMargins(child->style, row);
            grow += std::max(0.0f, child->style.flexGrow);
            shrink += std::max(0.0f, child->style.flexShrink) * sizes.back();
        }
        const float available = row ? content.width : content.height;
        float free = available - used;
        // Testing `grow` also keeps the division below from dividing by zero. Once shared out, no
        // room is left for justifyContent to move.
        if (free > 0.0f && grow > 0.0f) {
            for (std::size_t i = 0; i < flow.size(); ++i) sizes[i] += free * std::max(0.0f, flow[i]->style.flexGrow) / grow;
            free = 0.0f;
        } else if (free < 0.0f && shrink > 0.0f) {
            for (std::size_t i = 0; i < flow.size(); ++i) {
                // Larger children give up more. Sizes 300 and 100 with equal factors in a room of
                // 200 are 200 over, with weights 0.75 and 0.25, so they end at 150 and 50.
                const float weight = std::max(0.0f, flow[i]->style.flexShrink) * sizes[i] / shrink;
                sizes[i] = std::max(0.0f, sizes[i] + free * weight);
            }
            free = 0.0f;
        }
        // Children that still overflow begin at the start of the content, whatever justifyContent
        // says.
        free = std::max(0.0f, free);

        float cursor = row ? content.x : content.y;
        float gap = 0.0f;
        switch (s.justifyContent) {
        case Justify::FlexStart: break;
        case Justify::Center: cursor += free / 2.0f; break;
        case Justify::FlexEnd: cursor += free; break;
        case Justify::SpaceBetween:
            // A single child has no gap to widen and stays at the start; the test also avoids
            // dividing by zero.
            if (flow.size() > 1) gap = free / static_cast<float>(flow.size() - 1);
            break;
        }
        const float crossStart = row ? content.y : content.x;
        const float crossRoom = row ? content.height : content.width;
        for (std::size_t i = 0; i < flow.size(); ++i) {
            VisualElement& child = *flow[i];
            const Style& c = child.style;
            const float before = row ? c.marginLeft : c.marginTop;
            const float after = row ? c.marginRight : c.marginBottom;
            const float crossBefore = row ? c.marginTop : c.marginLeft;
            const std::optional<float> ownCross = row ? c.height : c.width;
            const float margins = CrossMargins(c, row);
            float cross = 0.0f;
            // The child's own size wins over stretching. With neither, it takes what its content
            // needs.
            if (ownCross) cross = std::max(0.0f, *ownCross);
            else if (s.alignItems == Align::Stretch) cross = std::max(0.0f, crossRoom - margins);
            else cross = row ? PreferredSize(child).y : PreferredSize(child).x;
            float crossAt = crossStart + crossBefore;
            // Centres the child together with its margins: in a room of 300, a size of 100 with 20
            // before it starts at (300 - 100 - 20) / 2 + 20 = 110.
            if (s.alignItems == Align::Center) crossAt = crossStart + (crossRoom - cross - margins) / 2.0f + crossBefore;
            if (s.alignItems == Align::FlexEnd) crossAt = crossStart + crossRoom - cross - margins + crossBefore;
            const float at = cursor + before;
            // Main and cross values turn back into x and y here, and Place goes on to lay out the
            // child's own subtree.
            Place(child, row ? Rect{at, crossAt, sizes[i], cross} : Rect{crossAt, at, cross, sizes[i]});
            cursor = at + sizes[i] + after + gap;
        }
    }

    // Inside the parent's rectangle by the offsets; without them where the parent's padding starts.
    void PlaceAbsolute(VisualElement& child, Rect box)
    {
        const Style& c = child.style;
        const Style& p = child.Parent()->style;
        const Vector2 preferred = PreferredSize(child);
        float width = preferred.x;
        // Opposite offsets set the size only when the child has none of its own: left 10 and right
        // 10 in a box of 400 give 380.
        if (!c.width && c.left && c.right) width = std::max(0.0f, box.width - *c.left - *c.right - c.marginLeft - c.marginRight);
        float height = preferred.y;
        if (!c.height && c.top && c.bottom) height = std::max(0.0f, box.height - *c.top - *c.bottom - c.marginTop - c.marginBottom);
        float x = box.x + p.paddingLeft + c.marginLeft;
        // Left wins when both are set. Placing from the right needs the final width, which is why
        // sizes are worked out first: 400 - 10 - 30 = 360.
        if (c.left) x = box.x + *c.left + c.marginLeft;
        else if (c.right) x = box.x + box.width - *c.right - c.marginRight - width;
        float y = box.y + p.paddingTop + c.marginTop;
        if (c.top) y = box.y + *c.top + c.marginTop;
        else if (c.bottom) y = box.y + box.height - *c.bottom - c.marginBottom - height;
        Place(child, {x, y, width, height});
    }

    std::vector<Placed> placed;
};

// Children are tried last to first and before the element itself, so what lies on top is found
// first. The parent's bounds are not tested beforehand, so a child reaching outside them can still
// be hit.
VisualElement* PickIn(VisualElement& element, Vector2 point)
{
    if (element.style.display == DisplayStyle::None) return nullptr;
    for (int i = element.ChildCount() - 1; i >= 0; --i) {
        if (VisualElement* hit = PickIn(element.ChildAt(i), point)) return hit;
    }
    if (element.pickingMode == PickingMode::Position && element.ContainsPoint(point)) return &element;
    return nullptr;
}

} // namespace

Panel::Panel(PanelSettings settings) : settings(settings), root(std::make_unique<VisualElement>())
{
    root->name = "Root";
    // The element keeps a plain pointer back, which stays valid because a Panel cannot be copied
    // or assigned.
    root->panel = this;
    // The root is the surface, not a target: a tap on nothing picks nothing.
    root->pickingMode = PickingMode::Ignore;
}

Panel::~Panel() = default;

float Panel::Scale() const
{
    float scale = settings.scale;
    if (settings.scaleMode == PanelScaleMode::ConstantPhysicalSize) {
        const float dpi = Screen::Dpi() > 0.0f ? Screen::Dpi() : settings.fallbackDpi;
        scale = settings.referenceDpi > 0.0f ? dpi / settings.referenceDpi : 1.0f;
    }
    // Catches zero and negative values from either mode, so callers can divide by the result.
    return scale > 0.0f ? scale : 1.0f;
}

Vector2 Panel::Size() const
{
    const float scale = Scale();
    return {static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale};
}

void Panel::Layout()
{
    // The limit ends the loop when handlers change the layout each time. What the last round of
    // handlers changed then waits for the next call.
    for (int pass = 0; pass < MaxLayoutPasses; ++pass) {
        LayoutPass layout;
        const Vector2 size = Size();
        layout.Place(*root, {0.0f, 0.0f, size.x, size.y});
        // Weak handles, because a handler may destroy elements whose events are still to come.
        std::vector<std::pair<Weak<VisualElement>, GeometryChangedEvent>> changed;
        for (const Placed& p : layout.Result()) {
            if (p.element->worldBound == p.rect) continue;
            // Has to come before the assignment, which overwrites the old rectangle the event
            // reports.
            changed.push_back({p.element->Handle(), {p.element->worldBound, p.rect}});
            p.element->worldBound = p.rect;
        }
        if (changed.empty()) return;
        // Runs after all rectangles are stored, so a handler sees the new layout everywhere and
        // not half of it.
        for (const auto& [element, change] : changed) {
            if (VisualElement* live = element.Get()) live->GeometryChanged().Invoke(change);
        }
    }
}

VisualElement* Panel::Pick(Vector2 panelPoint)
{
    return PickIn(*root, panelPoint);
}

void Panel::SendClick(VisualElement& target, Vector2 panelPoint)
{
    // Handlers may change the tree; each ancestor is reached by a handle taken before the first handler runs.
    std::vector<Weak<VisualElement>> path;
    // Runs from the target up to the root and is fixed from then on, even if a handler moves an
    // element elsewhere.
    for (VisualElement* e = &target; e; e = e->Parent()) path.push_back(e->Handle());
    const Weak<VisualElement> picked = target.Handle();
    for (const Weak<VisualElement>& handle : path) {
        VisualElement* current = handle.Get();
        if (!current) continue;
        // The target is looked up anew for each handler and is null once an earlier one has
        // destroyed it.
        current->Clicked().Invoke(ClickEvent{picked.Get(), current, panelPoint});
    }
}

Vector2 Panel::ScreenToPanel(const Panel* panel, Vector2 screenPoint)
{
    // Checked before the panel is used, so a missing panel raises an error the caller can catch.
    if (!panel) throw PanelConversionError("the element is not on a panel");
    const float scale = panel->Scale();
    return {screenPoint.x / scale, screenPoint.y / scale};
}

} // namespace Platform::UI
