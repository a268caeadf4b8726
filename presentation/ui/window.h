// Window: a UIElement with a key in its hierarchy, a place in the drawing order and a canvas group that follows its
// enabled state. The window kinds (focusable, modal, HUD, ...) refine how it is ordered and locked.
//
//   // given: Mirvalen::UI::Hierarchy& hierarchy; Platform::GameObject& gameObject;
//   auto& window = gameObject.AddComponent<Mirvalen::UI::Window>();
//   window.key = "Shop";
//   hierarchy.AddWindow(window);                    // after hierarchy.IsValidWindowKey("Shop")
//   window.BindToHierarchy(hierarchy, 5, false);    // placed in the hierarchy, hidden
//   window.TryInitialize();
//   window.Show();
//
// Its object carries a CanvasGroup (added when missing): interactable and blocking pointers only while enabled.
// While the hierarchy is locked by a modal window a window enables only with OverrideHierarchyLock. The show, hide
// and enable events of the element are passed on to the hierarchy (WindowShown, WindowHidden, ...) in the same call.
// Main thread only.
#pragma once

#include <string>

#include "core/services/ui_service_interface.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "presentation/ui/ui_element.h"

namespace Mirvalen::UI {

class Window : public UIElement, public virtual IWindow {
public:
    // Content (scene data).
    std::string alternativeCanvas;  // canvas key; empty: the main canvas
    std::string groupIdentifier;
    std::string key;
    bool useWindowPool = false;

    Platform::Event<const std::string&, const std::string&>& KeyChanged() { return window->keyChanged; }
    Platform::Event<>& PostHiddenInHierarchyCompleted() { return window->postHidden; }

    const std::string& Key() const { return key; }
    const std::string& Group() const { return groupIdentifier; }
    // The scene the window's object belonged to when it was bound; "" for windows made from resources.
    const std::string& SourceScene() const { return window->sourceScene; }
    void SetSourceScene(std::string scene) { window->sourceScene = std::move(scene); }
    Platform::Canvas* Canvas() const { return window->canvas.Get(); }
    void SetCanvas(Platform::Canvas* canvas) { window->canvas = canvas; }
    Platform::CanvasGroup* CanvasGroup() const { return window->canvasGroup.Get(); }
    bool IsInstance() const { return window->isInstance; }
    // Set by the window's pool on the instances it makes.
    void SetIsInstance(bool value) { window->isInstance = value; }
    bool IsPoolOrigin() const { return useWindowPool && !window->isInstance; }

    int HierarchyPower() const override { return 1; }
    virtual int RenderLayer() const { return 0; }
    virtual int RenderOffset() const { return 0; }

    // Takes `newKey` when the hierarchy accepts it; raises KeyChanged(old, new), which re-keys the registry.
    void SetKey(const std::string& newKey);
    // Takes the window out of its hierarchy's order (hidden at once if needed); `callback` runs once when done.
    void Drop(Action callback = {});
    // The hierarchy's part of a drop: hide at once, without the queue and without history events.
    void DropInternal(Action callback);

    using UIElement::Disable;
    using UIElement::Enable;
    using UIElement::Hide;
    using UIElement::Show;
    void Enable(EnableArgs args) override;

protected:
    void LogElementEvent(const std::string& message) override;
    void BindToHierarchyInternal(Hierarchy& hierarchy, int layer, bool resetWindowPosition) override;
    void InitializeInternal() override;
    void OnWillShow() override;
    void OnWillHide() override;
    void OnShown() override;
    void OnHidden() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void ShowFailed(const ShowArgs& args) override;
    void HideFailed(const HideArgs& args) override;
    void HideSuccessful(const HideArgs& args) override;

private:
    void SetInteractive(bool on);

    struct Running {
        Platform::Event<const std::string&, const std::string&> keyChanged;
        Platform::Event<> postHidden;
        bool isInstance;
        std::string sourceScene;
        Platform::Ref<Platform::Canvas> canvas;
        Platform::Ref<Platform::CanvasGroup> canvasGroup;
    };
    Platform::RuntimeState<Running> window;
};

} // namespace Mirvalen::UI
