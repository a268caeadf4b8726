// LoadingWindow: the predefined modal window the state machine shows while states switch (and hides when the new
// state has loaded). LoadingProgress is a plain value for the window's own content; nothing else reads it.
//
//   // given: Mirvalen::UI::LoadingWindow& loading;
//   loading.ShowWithoutTransition();       // the first switch after start-up shows it at once
//   loading.SetLoadingProgress(0.4f);
//   loading.Hide();                        // with its transition; callers do not wait
//
// The forms with callbacks or arguments are those of UIElement. The shipped template is
// "UI/PredefinedWindows/LoadingWindow". Main thread only.
#pragma once

#include "core/services/ui_service_interface.h"
#include "presentation/ui/modal_window.h"

namespace Mirvalen::UI {

class LoadingWindow : public ModalWindow, public ILoadingWindow {
public:
    void ShowWithoutTransition() override { UIElement::ShowWithoutTransition(); }
    void Show() override { UIElement::Show(); }
    bool IsShown() const override { return IsVisible(); }
    void Hide() override { UIElement::Hide(); }
    float LoadingProgress() const override { return loading->progress; }
    void SetLoadingProgress(float progress) override { loading->progress = progress; }

private:
    struct Running {
        float progress;
    };
    Platform::RuntimeState<Running> loading;
};

} // namespace Mirvalen::UI
