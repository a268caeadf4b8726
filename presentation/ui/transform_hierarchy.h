// TransformHierarchy: the hierarchy that keeps every window under one main canvas and draws them in the order of
// their objects as siblings under its root (the canvas's safe-area rectangle).
//
//   // given: Platform::Canvas& canvas; Platform::Transform& safeArea; Mirvalen::UI::Window& window;
//   Mirvalen::UI::TransformHierarchy hierarchy(canvas, safeArea, /*shrankToSafeArea=*/true);
//   window.BindToHierarchy(hierarchy, 5, false);   // its object moves under safeArea, its canvas becomes `canvas`
//
// The window service builds the main canvas and hands it over. Main thread only.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "presentation/ui/hierarchy.h"

namespace Mirvalen::UI {

class TransformHierarchy final : public Hierarchy {
public:
    TransformHierarchy(Platform::Canvas& rootCanvas, Platform::Transform& root, bool shrankToSafeArea);

    Platform::Transform* Root() const;
    Platform::Canvas* RootCanvas() const { return rootCanvas.Get(); }

    void AssignWindow(Window& window) override;
    void WindowWasHidden(Window& window) override;

protected:
    void SortWindow(Window& window, int index) override;

private:
    Platform::Ref<Platform::Canvas> rootCanvas;
    Platform::Ref<Platform::GameObject> root;
};

} // namespace Mirvalen::UI
