// IHistoryTrigger: a window that takes part in its hierarchy's navigation history (the standard windows). The window
// below a newly shown one decides when that show goes on; the window that becomes the top again reacts to the hide
// of the one above it.
//
//   // given: Mirvalen::UI::IHistoryTrigger& previous; Mirvalen::UI::Window& next; void GoOn(); void Fail();
//   previous.ReactOnShowCall(next, [] { GoOn(); }, [] { Fail(); });   // hides itself first, or alongside
//
// Main thread only.
#pragma once

#include <functional>

namespace Mirvalen::UI {

class Window;

class IHistoryTrigger {
public:
    using Action = std::function<void()>;
    virtual ~IHistoryTrigger() = default;

    // This window was the top and `newTopWindow` is shown above it: call `continueTransition` when its show may go
    // on (at once for simultaneous transitions), or `failAction` when this window's hide fails.
    virtual void ReactOnShowCall(Window& newTopWindow, Action continueTransition, Action failAction) = 0;
    // The window above this one hid: this one is the top again.
    virtual void ReactOnHideCall(Window* prevTopWindow) = 0;
    virtual bool SupportsSimultaneousTransition() const = 0;
    virtual bool HidesWhenNextWindowShows() const { return true; }
};

} // namespace Mirvalen::UI
