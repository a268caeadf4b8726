// PredefinedWindows: the framework's own windows, found by interface among the window service's registered windows
// (the loading window, the activity window, the message dialog). Each accessor answers null when the window service
// is not running or holds no such window.
//
//   Mirvalen::UI::PredefinedWindows windows;
//   if (auto* loading = windows.LoadingWindow()) loading->ShowWithoutTransition();
//
// The windows come from the preloaded resource paths of the "UI" node. Main thread only.
#pragma once

#include "core/services/ui_service_interface.h"

namespace Mirvalen::UI {

class PredefinedWindows final : public IPredefinedWindows {
public:
    ILoadingWindow* LoadingWindow() override;
    IMessageDialog* MessageDialog() override;
    IMessageDialogWindow* MessageDialogWindow() override;
    IWindow* ActivityWindow() override;
};

} // namespace Mirvalen::UI
