/*
 * Marks show arguments to skip the queue before the modal base handles them, and answers back
 * requests with a log entry.
 */
#include "presentation/ui/activity_window.h"

#include "core/logging/log.h"

namespace Mirvalen::UI {

void ActivityWindow::Show(ShowArgs args)
{
    args->SkipQueue = true;
    ModalWindow::Show(std::move(args));
}

void ActivityWindow::ProcessBackRequest() { Log::Info("ActivityWindow is blocking back requests during an activity."); }

} // namespace Mirvalen::UI
