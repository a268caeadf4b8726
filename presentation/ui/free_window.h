// FreeWindow: a focusable window that leaves the focus stack as soon as its hide starts (not when it ends), so the
// window below gets the focus while this one is still fading out.
//
//   // given: Mirvalen::UI::FreeWindow& toast;
//   toast.Show();
//   toast.Hide();   // the focus moves on at once
//
// Main thread only.
#pragma once

#include "presentation/ui/focusable_window.h"

namespace Mirvalen::UI {

class FreeWindow : public FocusableWindow {
public:
    using Window::Hide;
    void Hide(HideArgs args) override;
};

} // namespace Mirvalen::UI
