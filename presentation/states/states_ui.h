// The window-service side the state machine uses: the loading window and two services of the window manager. The
// window service installs its implementation with StatesUi::SetCurrent; without one the machine shows no loading
// window, back requests of plain states do nothing and memory freeing skips the canvas clean-up.
//
//   class Windows : public Mirvalen::States::IStatesUi {
//       Mirvalen::States::ILoadingWindow* FindLoadingWindow() override { ... }
//       void HideCurrentFocusedWindow() override { ... }
//       void CleanUpCanvases() override { ... }
//   };
//   auto windows = std::make_shared<Windows>();
//   Mirvalen::States::StatesUi::SetCurrent(windows);     // held weakly
#pragma once

#include <memory>
#include <string>

namespace Mirvalen::States {

// The window shown while states switch. Main thread only.
class ILoadingWindow {
public:
    virtual ~ILoadingWindow() = default;
    virtual std::string Key() const = 0;
    virtual void ShowWithoutTransition() = 0;
    // Starts showing with the window's transition; IsShown turns true once it is visible.
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    // Hides with the window's transition (the machine does not wait for it).
    virtual void Hide() = 0;
};

class IStatesUi {
public:
    virtual ~IStatesUi() = default;
    // The registered loading window, or null. Asked again after every wait, so the answer may change over time.
    virtual ILoadingWindow* FindLoadingWindow() = 0;
    virtual void HideCurrentFocusedWindow() = 0;
    virtual void CleanUpCanvases() = 0;
};

class StatesUi {
public:
    static void SetCurrent(std::weak_ptr<IStatesUi> ui) { Slot() = std::move(ui); }
    static std::shared_ptr<IStatesUi> Current() { return Slot().lock(); }

private:
    static std::weak_ptr<IStatesUi>& Slot()
    {
        static std::weak_ptr<IStatesUi> ui;
        return ui;
    }
};

} // namespace Mirvalen::States
