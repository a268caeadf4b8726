// SafeAreaStretch: lets a part of a window (a background, a bar) reach back out over the margins the safe area pulled
// the canvas in by, on the sides its flags name, plus a small padding. Applied when its window is bound to the
// hierarchy, also while its object is inactive.
//
//   // given: Mirvalen::UI::SafeAreaStretch& background; Mirvalen::UI::Window& window;
//   background.stretchToTheTop = false;   // stays inside the safe area at the top
//   background.Apply(window);
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Mirvalen::UI {

class Window;

class SafeAreaStretch final : public Platform::Component {
public:
    bool alwaysAddSmallPadding = true;
    float smallPadding = 2.0f;  // canvas units
    bool stretchToTheRight = true;
    bool stretchToTheLeft = true;
    bool stretchToTheTop = true;
    bool stretchToTheBottom = true;

    // Anchors the rectangle to its whole parent, reaching beyond it by the paddings of the window's canvas key (when
    // the main canvas was shrunk) and the small padding, on the flagged sides only.
    void Apply(const Window& window);
};

} // namespace Mirvalen::UI
