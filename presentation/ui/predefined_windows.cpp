/*
 * Looks windows up by interface through the running UI service on each call, keeping no pointer
 * between calls.
 */
#include "presentation/ui/predefined_windows.h"

#include "core/services/core.h"
#include "presentation/ui/message_dialog.h"

namespace Mirvalen::UI {

namespace {

template <typename T>
T* Find()
{
    const auto ui = Core::UI();
    return ui ? ui->GetWindow<T>() : nullptr;
}

} // namespace

ILoadingWindow* PredefinedWindows::LoadingWindow() { return Find<ILoadingWindow>(); }

// Null also when the window found implements IMessageDialogWindow but not IMessageDialog.
IMessageDialog* PredefinedWindows::MessageDialog() { return dynamic_cast<IMessageDialog*>(MessageDialogWindow()); }

IMessageDialogWindow* PredefinedWindows::MessageDialogWindow() { return Find<IMessageDialogWindow>(); }

IWindow* PredefinedWindows::ActivityWindow() { return Find<IActivityWindow>(); }

} // namespace Mirvalen::UI
