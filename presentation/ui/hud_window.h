// HudWindow: an overlay window drawn on its own layers (below the focusable windows, above them, or above the modal
// ones). It skips the command queue unless useQueue is set (a request that skips the queue always does); on the
// OverModal layer it ignores the modal lock.
//
//   // given: Mirvalen::UI::HudWindow& hud;
//   hud.hudLayer = Mirvalen::UI::HudLayer::OverStandard;   // drawn above focusable windows, below modal ones
//   hud.Show();                                            // at once, even while queued commands wait
//
// Main thread only.
#pragma once

#include "presentation/ui/window.h"

namespace Mirvalen::UI {

enum class HudLayer { Default = 0, OverStandard = 1, OverModal = 2 };

class HudWindow : public Window {
public:
    HudLayer hudLayer = HudLayer::Default;
    int renderOffset = 0;
    bool useQueue = false;

    int RenderLayer() const override { return static_cast<int>(hudLayer) * 2 + 1; }
    int RenderOffset() const override { return renderOffset; }

    using Window::Disable;
    using Window::Enable;
    using Window::Hide;
    using Window::Show;
    void Show(ShowArgs args) override;
    void Hide(HideArgs args) override;
    void Enable(EnableArgs args) override;
    void Disable(DisableArgs args) override;
};

} // namespace Mirvalen::UI
