// Panel: the surface a retained-mode document lives on — a root element that covers the screen, the scale between
// screen pixels and panel units, the layout pass that gives every element its rectangle, and picking. UIDocument
// (ui_document.h) owns one per document and drives it; tests may drive one directly.
//
//   Platform::UI::Panel panel({.scaleMode = Platform::UI::PanelScaleMode::ConstantPhysicalSize, .referenceDpi = 96});
//   auto& icon = panel.VisualTree().Add(std::make_unique<Platform::UI::VisualElement>());
//   icon.style.width = icon.style.height = panel.ReferenceDpi() * 15.0f / 25.4f;   // 15 mm
//   panel.Layout();
//   Platform::UI::VisualElement* hit = panel.Pick(icon.WorldBound().Center());
//
// Panel units: origin at the top left of the screen, y down. Scale (screen pixels per unit): `scale` for
// ConstantPixelSize; screen dots per inch (the fallback when the screen reports none) over `referenceDpi` for
// ConstantPhysicalSize, so a length of referenceDpi units is one inch on any screen. ScreenToPanel converts a screen
// point given from the top left (flip the pointer's y first: Screen height − y) by that scale.
//
// Layout lays the root over the whole panel (Size: the screen over the scale) and its subtree by the styles
// (style.h), then raises GeometryChanged on every element whose rectangle moved, in pre-order; when the handlers
// changed the layout it runs again, at most MaxLayoutPasses times in all. Pick answers the topmost shown element
// under a panel point whose pickingMode is Position: later siblings over earlier ones, children over their parent.
// Main thread only.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/math/vector2.h"
#include "platform/ui/document/visual_element.h"

namespace Platform::UI {

enum class PanelScaleMode { ConstantPixelSize = 0, ConstantPhysicalSize = 1 };

struct PanelSettings {
    PanelScaleMode scaleMode = PanelScaleMode::ConstantPixelSize;
    float scale = 1.0f;
    float referenceDpi = 96.0f;
    float fallbackDpi = 96.0f;
    // Among documents, the higher order is picked first.
    int sortingOrder = 0;

    friend bool operator==(const PanelSettings&, const PanelSettings&) = default;
};

// A conversion asked of something that is not a live panel.
class PanelConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Panel {
public:
    static constexpr int MaxLayoutPasses = 4;

    explicit Panel(PanelSettings settings = {});
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    const PanelSettings& Settings() const { return settings; }
    void SetSettings(const PanelSettings& value) { settings = value; }
    float ReferenceDpi() const { return settings.referenceDpi; }
    // Screen pixels per panel unit; 1 when the settings give nothing usable.
    float Scale() const;
    // The screen in panel units.
    Vector2 Size() const;

    VisualElement& VisualTree() { return *root; }
    void Layout();
    // Null when nothing pickable is there.
    VisualElement* Pick(Vector2 panelPoint);
    // Raises Clicked on `target` and its ancestors.
    static void SendClick(VisualElement& target, Vector2 panelPoint);

    // A screen point (pixels from the top left) on `panel`; PanelConversionError when `panel` is null.
    static Vector2 ScreenToPanel(const Panel* panel, Vector2 screenPoint);

private:
    PanelSettings settings;
    std::unique_ptr<VisualElement> root;
};

} // namespace Platform::UI
