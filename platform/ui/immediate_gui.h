// ImmediateGui: the engine's immediate-mode screen interface — a drawing step once a frame in which components lay
// out buttons, labels and boxes by plain calls, with no objects behind them. A button answers true in the pass of
// the frame in which a finger clicked it; the mouse of the desktop view is such a finger.
//
//   // given: void ResetLevel();
//   Platform::ScopedSubscription gui = Platform::UI::ImmediateGui::AddDrawer([] {
//       if (Platform::UI::ImmediateGui::Button({10, 10, 200, 60}, "Reset")) ResetLevel();
//       Platform::UI::ImmediateGui::Label({10, 80, 200, 30}, "Level 3");
//   });
//
// Coordinates are GUI pixels: origin at the top left of the screen, y down (ToScreen turns a GUI rectangle into
// screen pixels from the bottom left, as input and draw lists count).
//
// The pass runs in the engine's AfterLateUpdate hook (after every LateUpdate, before the end of the frame), on the
// main thread. Drawers are asked by ascending depth, equal depths in the order they were added; a drawer asked
// earlier draws over the later ones and is asked first for clicks (so depth 0 draws over depth 1). A drawer that
// throws is logged like any frame callback and the others still draw. Drawers added or removed during a pass take
// effect from the next pass. Outside a pass Button answers false and nothing is drawn.
//
// A click is a finger that went down and came up inside the button's rectangle, the release taking effect at this
// frame's start (down and up may fall in the same frame). Each release clicks at most one button: the first one
// asked that holds both ends. Interface canvases still see the same finger: the two are independent, as in the
// engine. The draw list of the last pass (boxes as Rectangle commands, texts as Text commands in the shipped
// default font, in draw order) is what the view draws over the canvases and what tests read.
#pragma once

#include <functional>
#include <string_view>

#include "platform/event.h"
#include "platform/math/rect.h"
#include "platform/ui/draw_list.h"

namespace Platform::UI {

class ImmediateGui {
public:
    // Calls `draw` in every pass while the subscription lives (and the current engine does); none without an engine.
    static ScopedSubscription AddDrawer(std::function<void()> draw, int depth = 0);

    // A box with a centred label; true when clicked this frame.
    static bool Button(Rect guiRect, std::string_view text);
    static void Label(Rect guiRect, std::string_view text);
    static void Box(Rect guiRect, std::string_view text);

    // What the last pass drew, in screen pixels from the bottom left.
    static const DrawList& GetDrawList();
    // A GUI rectangle on the current screen, in screen pixels from the bottom left.
    static Rect ToScreen(Rect guiRect);
};

} // namespace Platform::UI
