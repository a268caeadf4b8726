// UIDocument: the scene component that puts a retained-mode document on screen — its panel (panel.h) with the
// elements its layout file describes (visual_tree_asset.h), laid out every frame and fed by the pointer.
//
//   // given: Platform::GameObject& hud; std::shared_ptr<Platform::UI::VisualTreeAsset> layout; void Open();
//   auto& document = hud.AddComponent<Platform::UI::UIDocument>();
//   document.visualTreeAsset = layout;                    // content names the layout file
//   for (auto* icon : document.RootVisualElement().Query({}, "icon"))
//       icon->Clicked().Add([](const Platform::UI::ClickEvent&) { Open(); });
//
// In content: {"type": "Platform.UI.UIDocument", "panelSettings": {"referenceDpi": 96}, "visualTreeAsset": "Ui/Icons"}.
//
// The tree is made once, at the first RootVisualElement (or the first enabling) from the asset then set (none: an
// empty root), and lives as long as the component; a copy of the component makes its own. While the component is
// active and enabled: its LateUpdate lays the panel out; its Update reads the fingers of the current InputSystem
// (input_system.h): the element a finger went down on is picked then, and when the finger goes up over the same
// element, that element and its ancestors get Clicked (a press and release within one frame count as at the release
// point). Among enabled documents a finger goes to the one of the highest sortingOrder that picks an element under
// it. The document takes fingers beside the canvases, not from them: an interface graphic under the same point gets
// the finger as well. The panel is not drawn by the view. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/ui/document/panel.h"
#include "platform/ui/document/visual_tree_asset.h"

namespace Platform::UI {

class UIDocument final : public Component {
public:
    PanelSettings panelSettings;
    std::shared_ptr<VisualTreeAsset> visualTreeAsset;

    // The document's container of the layout's elements (under the panel's root).
    VisualElement& RootVisualElement();
    Panel& GetPanel();

protected:
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    struct Press {
        int fingerId = 0;
        Weak<VisualElement> element;
    };
    struct Running {
        std::unique_ptr<Panel> panel;
        VisualElement* root = nullptr;
        std::vector<Press> presses;
    };

    void Build();
    // Whether this document is the one that takes a finger at `screenPoint` (bottom-left origin).
    VisualElement* PickForFinger(Vector2 screenPoint);
    Vector2 ToPanel(Vector2 screenPoint);

    RuntimeState<Running> running;
};

} // namespace Platform::UI
