// SafeArea: a document element (platform/ui/document/) that keeps what it holds inside the screen's safe area — the
// part that notches and rounded corners leave free. Layout files create it by its type name, TypeName.
//
//   {"elements": [{"type": "Mirvalen.CrossPromo.SafeArea", "children": [{"classes": ["icon"]}]}]}
//
//   Platform::UI::ElementTypes::Register<Mirvalen::CrossPromo::SafeArea>(Mirvalen::CrossPromo::SafeArea::TypeName);
//
// It grows and shrinks with its parent (flex grow and shrink 1). At every change of its rectangle it stops taking
// pointers itself and sets its margins to the unsafe borders converted to its panel's units: left and top from the
// safe rectangle's left and top edge, right and bottom from its right and bottom edge. Off a panel the conversion
// fails and the margins stay as they were. Main thread only.
#pragma once

#include "platform/event.h"
#include "platform/ui/document/visual_element.h"

namespace Mirvalen::CrossPromo {

class SafeArea final : public Platform::UI::VisualElement {
public:
    static constexpr const char* TypeName = "Mirvalen.CrossPromo.SafeArea";

    SafeArea();

private:
    void OnGeometryChanged();

    Platform::ScopedSubscription geometry;
};

} // namespace Mirvalen::CrossPromo
