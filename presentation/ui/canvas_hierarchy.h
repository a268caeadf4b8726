// CanvasHierarchy: the window hierarchy that gives every run of consecutive visible windows sharing a canvas key a
// canvas of its own, so that the drawing order across keys follows the hierarchy's window order. Hidden windows wait
// on their key's parked canvas.
//
//   // given: Platform::GameObject& root; Platform::Camera* camera; Mirvalen::UI::Configuration::UIConfigNode node;
//   Mirvalen::UI::CanvasHierarchy hierarchy(root, camera, node);   // three parked canvases per configured key
//   Use(hierarchy.SortedCanvases());                               // the canvases in use, bottom first
//
// Canvases in use are sorted by their first window's place in the visible list; canvas i gets sorting order
// i × orderInLayerRelativeDistance and sibling index i + 1. A window shown inside another key's run splits it (the
// windows above it move to a new canvas of that key); neighbours of the same key merge. A window's key is its
// alternativeCanvas ("main" when empty); a key without a parked canvas warns and takes "main". Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/graphics/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "presentation/ui/canvas_object_pool.h"
#include "presentation/ui/hierarchy.h"
#include "presentation/ui/ui_config_node.h"

namespace Mirvalen::UI {

class CanvasHierarchy final : public Hierarchy {
public:
    static constexpr const char* MainCanvasKey = "main";

    // One canvas in use and the windows on it, bottom first.
    struct SortedCanvas {
        Platform::Ref<Platform::Canvas> canvas;
        Platform::Ref<Platform::RectTransform> windowsRoot;
        std::string key;
        std::vector<Platform::Ref<Window>> windows;
    };

    CanvasHierarchy(Platform::GameObject& root, Platform::Camera* camera,
                    const Configuration::UIConfigNode& uiConfigNode);
    ~CanvasHierarchy() override;

    const std::vector<std::unique_ptr<SortedCanvas>>& SortedCanvases() const { return canvases; }
    // The parked canvas of a key; null when the key has none.
    Platform::Canvas* ParkedCanvas(const std::string& key) const;

    void AssignWindow(Window& window) override;
    void WindowWasHidden(Window& window) override;

protected:
    void SortWindow(Window& window, int index) override;
    void RemoveWindowInternal(Window& window) override;

private:
    int Min(const SortedCanvas& canvas) const;
    int Max(const SortedCanvas& canvas) const;
    std::string KeyOf(const Window& window) const;
    void Park(Window& window);
    SortedCanvas* Holding(const Window& window);
    SortedCanvas& CreateCanvas(const std::string& key);
    void MoveWindowToCanvas(Window& window, SortedCanvas& canvas, int index);
    // Takes the window out of `canvas`; an emptied canvas goes back to its pool and leaves the list.
    void RemoveFromCanvas(Window& window, SortedCanvas& canvas);
    void SortCanvases();
    CanvasObjectPool* PoolOf(const std::string& key) const;

    Platform::Ref<Platform::GameObject> root;
    std::vector<std::pair<std::string, std::unique_ptr<CanvasObjectPool>>> canvasPool;
    std::vector<std::pair<std::string, Platform::Ref<Platform::Canvas>>> disabledCanvases;
    // Held by pointer: moving windows between canvases adds and removes entries while one is in use.
    std::vector<std::unique_ptr<SortedCanvas>> canvases;
    int orderInLayerRelativeDistance;
};

} // namespace Mirvalen::UI
