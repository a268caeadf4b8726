// StandardWindow: a focusable window that takes part in the navigation history. Showing one over the top history
// window hands over: the old top hides first and the new one shows after it (or both at once when both support
// simultaneous transitions); hiding the top shows the window below it again, which becomes the top.
//
//   // given: Mirvalen::UI::StandardWindow& garage; Mirvalen::UI::StandardWindow& shop;
//   garage.Show();
//   shop.Show();    // garage hides, then shop shows; garage stays in the history below shop
//   shop.Hide();    // shop hides, then garage shows again from the queue
//
// A history hand-over hides the old top with call type History, so it stays in the history; only its own hide
// takes it out. Main thread only.
#pragma once

#include "platform/event.h"
#include "presentation/ui/focusable_window.h"
#include "presentation/ui/history_trigger.h"

namespace Mirvalen::UI {

class StandardWindow : public FocusableWindow, public IHistoryTrigger {
public:
    using Action = UIElement::Action;

    // Content.
    bool supportsSimultaneousTransition = false;

    bool SupportsSimultaneousTransition() const override { return supportsSimultaneousTransition; }
    bool HidesWhenNextWindowShows() const override { return true; }
    void ReactOnShowCall(Window& newTopWindow, Action continueTransition, Action failAction) override;
    void ReactOnHideCall(Window* prevTopWindow) override;

protected:
    void RunExecuteShow(const ShowArgs& args) override;
    void ExecuteHide(const HideArgs& args) override;
    void HideSuccessful(const HideArgs& args) override;
    void HideFailed(const HideArgs& args) override;
    void ShowSuccessful(const ShowArgs& args) override;
    void ShowFailed(const ShowArgs& args) override;

private:
    bool BothSimultaneous(Window* other) const;

    struct Running {
        // The enable that waits for the window above to finish hiding.
        Platform::ScopedSubscription enableAfterHide;
    };
    Platform::RuntimeState<Running> history;
};

} // namespace Mirvalen::UI
