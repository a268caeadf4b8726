// FocusableWindow: a window that takes part in its hierarchy's focus stack. It is drawn above the unfocused windows
// of its render layer while focused, and a pointer click on it focuses it.
//
//   // given: Mirvalen::UI::FocusableWindow& dialog;
//   dialog.Focused().Add([] { Use(1); });   // raised by the hierarchy's focus pass, after IsFocused turned true
//   dialog.Show();                            // enters the focus stack as its show starts
//
// It leaves the focus stack when its hide has succeeded (or when the hide starts, with unfocusAtStart). Main thread
// only.
#pragma once

#include "platform/input/pointer_handlers.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI {

class FocusableWindow : public Window, public Platform::IPointerClickHandler {
public:
    Platform::Event<>& Focused() { return focus->focused; }
    Platform::Event<>& Unfocused() { return focus->unfocused; }
    bool IsFocused() const { return focus->isFocused; }

    int HierarchyPower() const override { return 2; }
    int RenderLayer() const override { return 2; }
    int RenderOffset() const override { return focus->isFocused ? 1 : 0; }

    // Called by the hierarchy's focus pass (Hierarchy::Focus), not by others.
    void Focus();
    void Unfocus();

    void OnPointerClick(const Platform::PointerEventData& eventData) override;

protected:
    void ExecuteShow(const ShowArgs& args) override;
    void ExecuteHide(const HideArgs& args) override;
    void HideSuccessful(const HideArgs& args) override;

private:
    struct Running {
        Platform::Event<> focused, unfocused;
        bool isFocused;
    };
    Platform::RuntimeState<Running> focus;
};

} // namespace Mirvalen::UI
