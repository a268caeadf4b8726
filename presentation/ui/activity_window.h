// ActivityWindow: the predefined modal window the activity service shows while an activity runs. It is drawn above
// every other window, its show never waits in the command queue, and it absorbs back requests.
//
//   // given: Mirvalen::UI::ActivityWindow& activity;
//   activity.Show([] { Use(1); }, [] { Use(0); });   // at once, even while queued requests wait
//   activity.ProcessBackRequest();                    // logs and does nothing else
//
// The shipped template is "UI/PredefinedWindows/ActivityWindow". Main thread only.
#pragma once

#include "core/services/ui_service_interface.h"
#include "presentation/ui/modal_window.h"

namespace Mirvalen::UI {

class ActivityWindow : public ModalWindow, public IActivityWindow, public IBackRequestHandler {
public:
    using Action = UIElement::Action;
    static constexpr int RenderingLayer = 1073741823;

    int RenderLayer() const override { return RenderingLayer; }

    bool IsVisible() const override { return UIElement::IsVisible(); }
    void Show(Action success, Action failure) override { UIElement::Show(std::move(success), std::move(failure)); }
    void ShowWithoutTransition(Action success, Action failure) override
    {
        UIElement::ShowWithoutTransition(std::move(success), std::move(failure));
    }
    void Hide(Action success, Action failure) override { UIElement::Hide(std::move(success), std::move(failure)); }
    void HideWithoutTransition(Action success, Action failure) override
    {
        UIElement::HideWithoutTransition(std::move(success), std::move(failure));
    }
    using IActivityWindow::HideWithoutTransition;
    using IActivityWindow::ShowWithoutTransition;
    using Window::Hide;
    using Window::Show;
    void Show(ShowArgs args) override;

    void ProcessBackRequest() override;
};

} // namespace Mirvalen::UI
