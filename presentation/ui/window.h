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
// A pool origin (useWindowPool) is never shown itself: each show takes an instance from its pool (keyed Popup1, Popup2,
// ... for an origin keyed Popup), which goes back to the pool once hidden.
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

    Platform::Event<const std::string&, const std::string&>& KeyChanged() override { return window->keyChanged; }
    Platform::Event<>& PostHiddenInHierarchyCompleted() { return window->postHidden; }

    const std::string& Key() const override { return key; }
    const std::string& Group() const override { return groupIdentifier; }
    // The scene the window's object belonged to when it was bound; "" for windows made from resources.
    const std::string& SourceScene() const override { return window->sourceScene; }
    void SetSourceScene(std::string scene) { window->sourceScene = std::move(scene); }
    Platform::Canvas* Canvas() const override { return window->canvas.Get(); }
    void SetCanvas(Platform::Canvas* canvas) { window->canvas = canvas; }
    Platform::CanvasGroup* CanvasGroup() const { return window->canvasGroup.Get(); }
    bool IsInstance() const { return window->isInstance; }
    // Set by the window's pool on the instances it makes.
    void SetIsInstance(bool value) { window->isInstance = value; }
    bool IsPoolOrigin() const { return useWindowPool && !window->isInstance; }

    int HierarchyPower() const override { return 1; }
    int RenderLayer() const override { return 0; }
    int RenderOffset() const override { return 0; }

    // Takes `newKey` when the hierarchy accepts it; raises KeyChanged(old, new), which re-keys the registry.
    void SetKey(const std::string& newKey);
    // Takes the window out of its hierarchy's order (hidden at once if needed); `callback` runs once when done.
    void Drop(Action callback = {}) override;
    // The hierarchy's part of a drop: hide at once, without the queue and without history events.
    void DropInternal(Action callback);

    // For a pool origin, a new instance from its pool as a T (ArgumentException when the pool yields none); for any
    // other window the window itself as a T (null when it is not one).
    template <typename T = Window>
    T* GetNewWindowInstance()
    {
        return dynamic_cast<T*>(IsPoolOrigin() ? NewPooledInstance() : this);
    }
    // For a pool origin, the newest instance in use (null when none) as a T; otherwise the window itself as a T.
    template <typename T = Window>
    T* GetLastWindowInstance()
    {
        return dynamic_cast<T*>(IsPoolOrigin() ? LastPooledInstance() : this);
    }

    using UIElement::Disable;
    using UIElement::Enable;
    using UIElement::Hide;
    using UIElement::Show;
    // A pool origin shows a new instance and hides its newest one in use (ArgumentException when there is none).
    void Show(ShowArgs args) override;
    void Hide(HideArgs args) override;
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
    Window* NewPooledInstance();
    Window* LastPooledInstance();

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
