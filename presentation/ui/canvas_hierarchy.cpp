/*
 * Distributes visible windows over pooled canvases so that drawing order follows the window order
 * even where canvas keys alternate. Showing a window leads to SortWindow, which joins a run of its
 * key, splits a run of another key or opens a new canvas, and then SortCanvases renumbers and
 * merges. Hiding or removing a window leads to Park, which takes it off its canvas and assigns it
 * the parked one. Indices passed between these methods are places in the whole visible list; only
 * MoveWindowToCanvas turns them into places on one canvas. Emptied canvases go back to their pool,
 * so a reference to one must not be used after a window has left it.
 */
#include "presentation/ui/canvas_hierarchy.h"

#include <algorithm>

#include "core/logging/log.h"
#include "core/string_format.h"
#include "platform/engine/object.h"
#include "platform/ui/canvas_scaler.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI {

using Configuration::CanvasConfiguration;
using Configuration::UIConfigNode;

namespace {

constexpr int ParkedCanvasesPerKey = 3;

// Null for a missing canvas or one without that child; callers then leave the window under its
// present parent.
Platform::Transform* SafeAreaOf(Platform::Canvas* canvas)
{
    return canvas ? canvas->GetTransform().Find("SafeArea") : nullptr;
}

} // namespace

CanvasHierarchy::CanvasHierarchy(Platform::GameObject& rootObject, Platform::Camera* camera,
                                 const UIConfigNode& node)
    : root(&rootObject), orderInLayerRelativeDistance(node.orderInLayerRelativeDistance)
{
    // The main canvas is entered first, so an alternative that is also named "main" is rejected as
    // a duplicate.
    std::vector<std::pair<std::string, const CanvasConfiguration*>> configurations{{MainCanvasKey, &node.mainCanvas}};
    for (const CanvasConfiguration& alternative : node.alternativeCanvases) {
        const bool taken = std::any_of(configurations.begin(), configurations.end(),
                                       [&](const auto& entry) { return entry.first == alternative.name; });
        if (taken) {
            Log::ErrorFormat("There is a duplicate Canvas under '{0}' name in the Config Node.", alternative.name);
            continue;
        }
        configurations.emplace_back(alternative.name, &alternative);
    }
    for (const auto& [key, configuration] : configurations) {
        auto pool = std::make_unique<CanvasObjectPool>(*configuration, rootObject, camera, node);
        pool->Populate(ParkedCanvasesPerKey);
        // The parked canvas is one of the three just made, which leaves two of each key for use
        // before the pool runs out.
        Platform::Ref<Platform::Canvas> parked = pool->Get();
        if (Platform::Canvas* canvas = parked.Get()) {
            Platform::GameObject& object = canvas->GetGameObject();
            // The shrink result is read from the object's name, so this must run before SetName
            // overwrites it.
            if (key == MainCanvasKey && object.Name().find("Shrank") != std::string::npos) isShrankToSafeArea = true;
            object.SetName(Utility::Format("Canvas - {0}(inactive)", key));
            // Only the parked canvas loses its raycaster, so hidden windows waiting there take no
            // pointer hits; pooled canvases keep theirs.
            if (configuration->graphicRaycaster) {
                if (auto* raycaster = object.GetComponent<Platform::UI::GraphicRaycaster>()) Platform::Destroy(*raycaster);
            }
            if (node.disableInactiveCanvas) object.SetActive(false);
        }
        // Recorded even when the pool gave no canvas. ParkedCanvas then returns null for the key,
        // and KeyOf falls back to the main one.
        disabledCanvases.emplace_back(key, parked);
        canvasPool.emplace_back(key, std::move(pool));
    }
}

CanvasHierarchy::~CanvasHierarchy() = default;

Platform::Canvas* CanvasHierarchy::ParkedCanvas(const std::string& key) const
{
    for (const auto& [name, canvas] : disabledCanvases)
        if (name == key) return canvas.Get();
    return nullptr;
}

CanvasObjectPool* CanvasHierarchy::PoolOf(const std::string& key) const
{
    for (const auto& [name, pool] : canvasPool)
        if (name == key) return pool.get();
    return nullptr;
}

// A key counts as known only while its parked canvas is alive. The fallback is not stored in the
// window, so the warning repeats at each lookup.
std::string CanvasHierarchy::KeyOf(const Window& window) const
{
    std::string key = window.alternativeCanvas.empty() ? std::string(MainCanvasKey) : window.alternativeCanvas;
    if (ParkedCanvas(key)) return key;
    Log::WarningFormat("The canvas {0} can't be found. Make sure it is defined in config.", key);
    return MainCanvasKey;
}

// Place of the canvas's first window in the visible list. An empty canvas, a destroyed first
// window and one that is not visible all give 0, the same as the true bottom place.
int CanvasHierarchy::Min(const SortedCanvas& canvas) const
{
    if (canvas.windows.empty() || !canvas.windows.front()) return 0;
    const std::vector<Window*> visible = VisibleWindows();
    const auto at = std::find(visible.begin(), visible.end(), canvas.windows.front().Get());
    return at == visible.end() ? 0 : static_cast<int>(at - visible.begin());
}

// Assumes that the windows of one canvas are neighbours in the visible list: a first place of 2
// with three windows gives 4.
int CanvasHierarchy::Max(const SortedCanvas& canvas) const
{
    return canvas.windows.empty() ? Min(canvas) : Min(canvas) + static_cast<int>(canvas.windows.size()) - 1;
}

CanvasHierarchy::SortedCanvas* CanvasHierarchy::Holding(const Window& window)
{
    for (const auto& canvas : canvases) {
        const auto& list = canvas->windows;
        if (std::any_of(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &window; }))
            return canvas.get();
    }
    return nullptr;
}

void CanvasHierarchy::Park(Window& window)
{
    Platform::Canvas* parked = ParkedCanvas(KeyOf(window));
    if (!window.useWindowPool) {
        // Reparenting comes before the removal below, which may return the old canvas to its pool
        // with whatever is still attached to it. Windows with their own pool are not reparented
        // here.
        if (Platform::Transform* safeArea = SafeAreaOf(parked)) window.GetTransform().SetParent(safeArea, false);
    }
    if (SortedCanvas* holder = Holding(window)) {
        RemoveFromCanvas(window, *holder);
        SortCanvases();
    }
    window.SetCanvas(parked);
}

void CanvasHierarchy::AssignWindow(Window& window) { Park(window); }

void CanvasHierarchy::RemoveWindowInternal(Window& window) { Park(window); }

// Park ends in a sort that reads the visible list, so it runs after the base class has handled the
// hide.
void CanvasHierarchy::WindowWasHidden(Window& window)
{
    RemoveFromRenderQueue(window);
    Hierarchy::WindowWasHidden(window);
    Park(window);
}

void CanvasHierarchy::SortWindow(Window& window, int index)
{
    const std::string key = KeyOf(window);
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        SortedCanvas& canvas = *canvases[i];
        const int min = Min(canvas);
        const int max = Max(canvas);
        // Reaching one place past the end lets a window directly above a run extend it: a run at 0
        // to 1 also accepts index 2.
        if (canvas.key == key && min <= index && index <= max + 1) {
            MoveWindowToCanvas(window, canvas, index);
            SortCanvases();
            return;
        }
        if (canvas.key != key && min <= index && index <= max) {
            if (index > min) {
                // The run of the other key is cut: the windows above the new one go on to a canvas of their own.
                const std::vector<Platform::Ref<Window>> above(canvas.windows.begin() + (index - min), canvas.windows.end());
                SortedCanvas& split = CreateCanvas(canvas.key);
                int position = index + 1;
                for (const auto& moving : above) {
                    if (Window* alive = moving.Get()) MoveWindowToCanvas(*alive, split, position++);
                }
            }
            break;
        }
    }
    // Reached after a split, or when no run of this key touches the index.
    MoveWindowToCanvas(window, CreateCanvas(key), index);
    SortCanvases();
}

CanvasHierarchy::SortedCanvas& CanvasHierarchy::CreateCanvas(const std::string& key)
{
    auto sorted = std::make_unique<SortedCanvas>();
    sorted->key = key;
    if (CanvasObjectPool* pool = PoolOf(key)) sorted->canvas = pool->Get();
    if (Platform::Transform* safeArea = SafeAreaOf(sorted->canvas.Get())) {
        sorted->windowsRoot = safeArea->GetGameObject().GetComponent<Platform::RectTransform>();
    }
    canvases.push_back(std::move(sorted));
    return *canvases.back();
}

void CanvasHierarchy::MoveWindowToCanvas(Window& window, SortedCanvas& canvas, int index)
{
    auto& list = canvas.windows;
    const auto held = std::find_if(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == &window; });
    if (held != list.end()) {
        list.erase(held);
    } else {
        // The window leaves the old canvas's transform before RemoveFromCanvas, which may release
        // that canvas to its pool.
        if (Platform::RectTransform* windowsRoot = canvas.windowsRoot.Get()) {
            window.GetTransform().SetParent(&windowsRoot->GetTransform(), false);
        }
        if (SortedCanvas* previous = Holding(window)) RemoveFromCanvas(window, *previous);
    }
    // Turns the index in the visible list into one on this canvas: index 2 on a canvas starting at
    // 1 gives 1. On a new, empty canvas Min is 0, so the clamp below brings any index down to 0.
    const int local = std::max(index - Min(canvas), 0);
    const int position = std::min(local, static_cast<int>(list.size()));
    list.insert(list.begin() + position, Platform::Ref<Window>(&window));
    // Siblings draw in order, so the transform must take the same place as the list entry.
    window.GetTransform().SetSiblingIndex(position);
    window.SetCanvas(canvas.canvas.Get());
}

void CanvasHierarchy::RemoveFromCanvas(Window& window, SortedCanvas& canvas)
{
    // Destroyed windows are dropped too, so they cannot keep an otherwise empty canvas in use.
    std::erase_if(canvas.windows, [&](const auto& ref) { return ref.Get() == &window || !ref; });
    if (!canvas.windows.empty()) return;
    if (CanvasObjectPool* pool = PoolOf(canvas.key); pool && canvas.canvas) pool->Release(canvas.canvas);
    // Destroys `canvas` itself, so this stays the last step.
    std::erase_if(canvases, [&](const auto& entry) { return entry.get() == &canvas; });
}

void CanvasHierarchy::SortCanvases()
{
    // Stable, so canvases with an equal first place keep their present order.
    std::stable_sort(canvases.begin(), canvases.end(), [this](const auto& a, const auto& b) { return Min(*a) < Min(*b); });
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        if (Platform::Canvas* canvas = canvases[i]->canvas.Get()) {
            canvas->sortingOrder = static_cast<int>(i) * orderInLayerRelativeDistance;
            canvas->GetTransform().SetSiblingIndex(static_cast<int>(i) + 1);
        }
    }
    // Neighbours of one key become one canvas; the orders above are not computed again after such a merge.
    for (std::size_t i = 0; i + 1 < canvases.size();) {
        if (canvases[i]->key != canvases[i + 1]->key) {
            ++i;
            continue;
        }
        SortedCanvas& first = *canvases[i];
        SortedCanvas* second = canvases[i + 1].get();
        // A copy, because moving the last window out erases `second` from the list and destroys
        // it. After that the pointer may only be compared, never followed.
        const std::vector<Platform::Ref<Window>> moving = second->windows;
        for (const auto& window : moving) {
            // One past the end appends: two windows starting at 3 give index 5, which becomes
            // local place 2.
            if (Window* alive = window.Get()) MoveWindowToCanvas(*alive, first, Max(first) + 1);
        }
        // Only destroyed windows were left on it: it goes back all the same.
        if (i + 1 < canvases.size() && canvases[i + 1].get() == second) {
            second->windows.clear();
            if (CanvasObjectPool* pool = PoolOf(second->key); pool && second->canvas) pool->Release(second->canvas);
            // The position i is kept, so a third neighbour of the same key is merged into the
            // first canvas as well.
            canvases.erase(canvases.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
}

} // namespace Mirvalen::UI
