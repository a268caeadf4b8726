/*
 * Works out which canvases are layers, how large and how scaled they are, and what they draw in
 * which order. Nearly everything rests on a walk up the parents to the nearest enabled canvas:
 * finding none makes a canvas a root, and the root decides the scale. Nothing is cached, so
 * changes to the hierarchy or the screen show at the next call. A draw list comes from solving the
 * layout, collecting the graphics and letting each append its commands.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace Platform {
namespace {

// Inactive ancestors and disabled canvases are passed over and the walk goes on above them, so
// disabling a parent canvas can turn its child into a root.
const Canvas* ParentCanvas(const Canvas& canvas)
{
    for (const Transform* t = canvas.GetTransform().Parent(); t; t = t->Parent()) {
        if (!t->GetGameObject().ActiveInHierarchy()) continue;
        for (const Canvas* c : t->GetGameObject().GetComponents<Canvas>()) {
            if (c->IsEnabled()) return c;
        }
    }
    return nullptr;
}

void Collect(const GameObject& object, const Canvas& layer, std::vector<UI::Graphic*>& out)
{
    if (!object.ActiveInHierarchy()) return;
    // The layer's own object is exempt; otherwise an overriding canvas would stop at itself and
    // draw nothing.
    if (&object != &layer.GetGameObject()) {
        // A nested layer draws on its own.
        if (const Canvas* nested = object.GetComponent<Canvas>(); nested && nested->IsEnabled() && nested->overrideSorting) {
            return;
        }
    }
    for (UI::Graphic* graphic : object.GetComponents<UI::Graphic>()) {
        if (graphic->IsActiveAndEnabled()) out.push_back(graphic);
    }
    // The object's own graphics are already in the list, so children land after them and draw on
    // top.
    const Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) Collect(t.GetChild(i)->GetGameObject(), layer, out);
}

} // namespace

bool Canvas::IsRootCanvas() const { return ParentCanvas(*this) == nullptr; }

const Canvas& Canvas::RootCanvas() const
{
    const Canvas* canvas = this;
    while (const Canvas* parent = ParentCanvas(*canvas)) canvas = parent;
    return *canvas;
}

float Canvas::ScaleFactor() const
{
    const Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::WorldSpace) return 1.0f;
    for (const UI::CanvasScaler* scaler : root.GetGameObject().GetComponents<UI::CanvasScaler>()) {
        if (scaler->IsEnabled()) {
            // Only the first enabled scaler is asked. The test below also turns a NaN factor into
            // 1, since comparisons with NaN are false.
            const float factor = scaler->ComputeScaleFactor(Screen::Size());
            // A factor that is not a positive number would make the canvas infinite or mirrored.
            return factor > 0.0f && factor < Mathf::Infinity ? factor : 1.0f;
        }
    }
    return 1.0f;
}

Vector2 Canvas::Size() const
{
    // A 1920 x 1080 screen at factor 2 gives 960 x 540 canvas units.
    if (IsRootCanvas() && renderMode != RenderMode::WorldSpace) return Screen::Size() / ScaleFactor();
    const RectTransform* rect = GetComponent<RectTransform>();
    return rect ? rect->GetRect().Size() : Vector2{};
}

int Canvas::SortingOrder() const
{
    if (IsLayer()) return sortingOrder;
    const Canvas* parent = ParentCanvas(*this);
    // Climbs until it meets a layer; a root is always one, so the recursion ends.
    return parent ? parent->SortingOrder() : sortingOrder;
}

void Canvas::PlaceOnScreen() const
{
    Transform& t = GetTransform();
    const float scale = ScaleFactor();
    t.SetPosition({static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f, 0.0f});
    t.SetRotation(Quaternion::Identity());
    t.SetLocalScale({scale, scale, scale});
}

std::vector<UI::Graphic*> Canvas::GraphicsInDrawOrder() const
{
    std::vector<UI::Graphic*> graphics;
    if (!IsActiveAndEnabled()) return graphics;
    if (const RectTransform* rect = GetComponent<RectTransform>()) rect->Solve();
    Collect(GetGameObject(), *this, graphics);
    return graphics;
}

DrawList Canvas::GetDrawList() const
{
    DrawList list;
    for (const UI::Graphic* graphic : GraphicsInDrawOrder()) {
        // The group walk does not stop at canvases, so a group above a nested layer fades that
        // layer too.
        graphic->AppendTo(list, CanvasGroup::StateAt(graphic->GetGameObject()).alpha);
    }
    return list;
}

std::vector<Canvas*> Canvas::InDrawOrder()
{
    std::vector<Canvas*> layers;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (canvas->IsEnabled() && canvas->IsLayer()) layers.push_back(canvas);
    }
    // The sort must be stable, or canvases of equal order could swap places.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return layers;
}

} // namespace Platform
