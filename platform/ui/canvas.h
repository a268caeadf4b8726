// Canvas: the root of a tree of interface objects that is drawn and hit as one layer. A root canvas in screen space
// covers the screen: its rectangle is the screen size divided by the scale factor of its CanvasScaler (1 without
// one), its object is placed at the screen centre with that scale, so world units below it are screen pixels. A
// canvas under another canvas is laid out like any rectangle; with overrideSorting it draws as a layer of its own.
//
//   auto& root = Platform::GameObject::Create("Canvas");
//   auto& canvas = root.AddComponent<Platform::Canvas>();
//   canvas.sortingOrder = 10;                                   // above canvases of lower order
//   root.AddComponent<Platform::RectTransform>();
//   root.AddComponent<Platform::UI::CanvasScaler>().uiScaleMode = Platform::UI::ScaleMode::ScaleWithScreenSize;
//   root.AddComponent<Platform::UI::GraphicRaycaster>();        // lets pointers hit its graphics
//   for (const Platform::DrawCommand& command : canvas.GetDrawList()) Use(command.bounds);
//
// Draw order: the layers (root canvases and overriding ones, active and enabled) by ascending SortingOrder, equal
// orders in the engine's traversal order (InDrawOrder); inside a layer, its graphics pre-order through the hierarchy,
// children in order, so a later sibling draws over an earlier one. A world-space canvas keeps its own rectangle
// and is drawn but never hit by screen pointers. The content fields are plain members, read when used.
// Main thread only.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/graphics/camera.h"
#include "platform/math/vector2.h"
#include "platform/ui/draw_list.h"

namespace Platform {

namespace UI {
class Graphic;
}

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // A nested canvas that draws as its own layer with its own sortingOrder.
    bool overrideSorting = false;
    // Distance from a screen-space camera, kept for the view; it does not change the layout.
    float planeDistance = 100.0f;
    // The camera a screen-space-camera canvas is drawn by (none: the canvas draws as an overlay).
    Ref<Camera> worldCamera;

    // No enabled canvas on an active ancestor.
    bool IsRootCanvas() const;
    const Canvas& RootCanvas() const;
    // Of the root canvas's enabled CanvasScaler for the current screen; 1 without one.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vector2 Size() const;
    // Its own order when it is a layer, else its layer's.
    int SortingOrder() const;
    bool IsLayer() const { return IsRootCanvas() || overrideSorting; }

    // The active, enabled graphics this layer draws, in draw order (nested layers excluded: they draw on their own).
    std::vector<UI::Graphic*> GraphicsInDrawOrder() const;
    DrawList GetDrawList() const;
    // Every layer of the loaded scenes, in draw order.
    static std::vector<Canvas*> InDrawOrder();

    // Places a root screen-space canvas's object over the screen (RectTransform::Solve calls it).
    void PlaceOnScreen() const;
};

} // namespace Platform
