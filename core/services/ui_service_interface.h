// IUIService and the window contracts Core routes the back key through: the focused window handles a back request
// itself when it implements IBackRequestHandler; otherwise the state machine, else the window service hides it.
//
//   IWindow* focused = Core::UI()->GetCurrentFocusedWindow();   // null when no window has focus
//   if (auto* handler = dynamic_cast<IBackRequestHandler*>(focused)) handler->ProcessBackRequest();
//   Core::UI()->HideCurrentFocusedWindow();
#pragma once

#include "core/services/core_service.h"

namespace Mirvalen::UI {

class IWindow {
public:
    virtual ~IWindow() = default;
};

class IBackRequestHandler {
public:
    virtual ~IBackRequestHandler() = default;
    virtual void ProcessBackRequest() = 0;
};

class IUIService : public virtual ICoreService {
public:
    // The window with focus, valid for the current call only (windows live in scenes); null when none.
    virtual IWindow* GetCurrentFocusedWindow() = 0;
    // Whether a window was hidden.
    virtual bool HideCurrentFocusedWindow() = 0;
};

} // namespace Mirvalen::UI
