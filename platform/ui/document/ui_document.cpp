/*
 * Builds a panel on first need, then turns finger touches into clicks on its elements. The
 * accessors and the component callbacks go through Build first, so the panel and its root exist
 * before use. Update remembers per finger which element was pressed and compares it with the one
 * picked at release; LateUpdate lays the panel out. Picking looks at the live documents together,
 * so one document's answer depends on those sorted above it.
 */
#include "platform/ui/document/ui_document.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/screen.h"

namespace Platform::UI {
namespace {

// Every active, enabled document of the loaded scenes.
std::vector<UIDocument*> LiveDocuments()
{
    std::vector<UIDocument*> documents;
    for (UIDocument* document : FindObjectsOfType<UIDocument>()) {
        if (document->IsActiveAndEnabled()) documents.push_back(document);
    }
    return documents;
}

} // namespace

void UIDocument::Build()
{
    if (running->panel) return;
    running->panel = std::make_unique<Panel>(panelSettings);
    std::unique_ptr<VisualElement> tree = visualTreeAsset ? visualTreeAsset->Instantiate() : nullptr;
    if (!tree) {
        tree = std::make_unique<VisualElement>();
        tree->style.flexGrow = 1.0f;
    }
    tree->name = GetGameObject().Name() + "-container";
    // The container itself is not pickable, so empty areas of the document leave the finger to
    // documents below; its children still pick.
    tree->pickingMode = PickingMode::Ignore;
    running->root = &running->panel->VisualTree().Add(std::move(tree));
}

VisualElement& UIDocument::RootVisualElement()
{
    Build();
    return *running->root;
}

Panel& UIDocument::GetPanel()
{
    Build();
    return *running->panel;
}

void UIDocument::OnEnable()
{
    Build();
    // Build returns early when the panel already exists, so settings changed since then are handed
    // over here.
    running->panel->SetSettings(panelSettings);
}

Vector2 UIDocument::ToPanel(Vector2 screenPoint)
{
    // Screen points count y from the bottom, the panel from the top: at height 1080, y 1000
    // becomes 80.
    return Panel::ScreenToPanel(&GetPanel(), {screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y});
}

VisualElement* UIDocument::PickForFinger(Vector2 screenPoint)
{
    std::vector<UIDocument*> documents = LiveDocuments();
    std::stable_sort(documents.begin(), documents.end(), [](const UIDocument* a, const UIDocument* b) {
        return a->panelSettings.sortingOrder > b->panelSettings.sortingOrder;
    });
    for (UIDocument* document : documents) {
        // Styles may have changed since the last LateUpdate, and picking needs current rectangles.
        document->GetPanel().Layout();
        if (VisualElement* hit = document->GetPanel().Pick(document->ToPanel(screenPoint))) {
            return document == this ? hit : nullptr;
        }
    }
    return nullptr;
}

void UIDocument::Update()
{
    InputSystem* input = InputSystem::TryCurrent();
    if (!input) return;
    for (const Touch& touch : input->Touches()) {
        auto press = std::find_if(running->presses.begin(), running->presses.end(),
                                  [&](const Press& p) { return p.fingerId == touch.fingerId; });
        if (touch.phase == TouchPhase::Began) {
            VisualElement* hit = PickForFinger(touch.position);
            if (press != running->presses.end()) running->presses.erase(press);
            // A miss is recorded too, as an empty handle: without the entry, a later release would
            // pass for a press and release in one frame and click.
            running->presses.push_back({touch.fingerId, hit ? hit->Handle() : Weak<VisualElement>{}});
            continue;
        }
        if (touch.phase != TouchPhase::Ended) continue;
        VisualElement* released = PickForFinger(touch.position);
        // Pressed and released in one frame: the press was never seen apart from the release.
        VisualElement* pressed = released;
        if (press != running->presses.end()) {
            pressed = press->element.Get();
            running->presses.erase(press);
        }
        if (released && pressed == released) Panel::SendClick(*released, ToPanel(touch.position));
    }
}

void UIDocument::LateUpdate()
{
    GetPanel().Layout();
}

} // namespace Platform::UI
