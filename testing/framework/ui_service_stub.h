// UIServiceStub: a window service with no windows, for tests whose fake window service needs only a few members of
// IUIService (the loading window of the state machine, the activity window, the back key). Every member answers
// "nothing": null windows, empty lists, events nobody raises. A fake derives from it and overrides what it plays.
//
// WindowStub is a window with no behaviour, for fakes of the predefined windows.
//
//   // given: using Mirvalen::UI::IWindow;
//   struct BackCounter final : Mirvalen::CoreService, Testing::UIServiceStub {
//       IWindow* HideCurrentFocusedWindow() override { ++backs; return nullptr; }
//       int backs = 0;
//       void OnInitialize() override {}
//       void OnDeinitialize() override {}
//   };
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/services/ui_service_interface.h"

namespace Testing {

// A window that is nothing but a window: keyed "stub", on no canvas, in no scene.
class WindowStub : public virtual Mirvalen::UI::IWindow {
public:
    const std::string& Key() const override { return key; }
    const std::string& SourceScene() const override { return none; }
    int RenderLayer() const override { return 0; }
    int RenderOffset() const override { return 0; }
    Platform::Canvas* Canvas() const override { return nullptr; }
    const std::string& Group() const override { return none; }
    Platform::Event<const std::string&, const std::string&>& KeyChanged() override { return keyChanged; }
    void Drop(std::function<void()> callback) override
    {
        if (callback) callback();
    }

    std::string key = "stub";

private:
    std::string none;
    Platform::Event<const std::string&, const std::string&> keyChanged;
};

class UIServiceStub : public virtual Mirvalen::UI::IUIService {
public:
    using IWindow = Mirvalen::UI::IWindow;

    Platform::Camera* Camera() const override { return nullptr; }
    int Layer() const override { return 5; }
    bool IsShrankToSafeArea() const override { return false; }
    bool IsHistoryInTransition() const override { return false; }
    bool IsFocusInTransition() const override { return false; }
    Mirvalen::UI::IPredefinedWindows& PredefinedWindows() override { return predefined; }
    Mirvalen::UI::IWindowsPools& WindowsPools() override { return pools; }

    WindowEvent& WindowHidden() override { return windowEvents[0]; }
    WindowEvent& WindowShown() override { return windowEvents[1]; }
    WindowEvent& WindowDisabled() override { return windowEvents[2]; }
    WindowEvent& WindowEnabled() override { return windowEvents[3]; }
    WindowEvent& WindowWillShow() override { return windowEvents[4]; }
    WindowEvent& WindowWillHide() override { return windowEvents[5]; }
    WindowEvent& WindowFocused() override { return windowEvents[6]; }
    WindowEvent& WindowUnfocused() override { return windowEvents[7]; }
    HistoryEvent& HistoryTransitionWillStart() override { return historyEvents[0]; }
    HistoryEvent& HistoryTransitionEnded() override { return historyEvents[1]; }
    Platform::Event<const std::string&>& ButtonClicked() override { return buttonClicked; }

    void RegisterWindow(IWindow*) override {}
    void UnregisterWindow(IWindow*) override {}
    using IUIService::LoadAndRegisterWindow;
    IWindow* LoadAndRegisterWindow(const std::string&, const std::string&) override { return nullptr; }
    void UnloadAndUnregisterWindow(IWindow*) override {}
    void UnloadAndUnregisterWindow(const std::string&) override {}
    IWindow* GetCurrentFocusedWindow() override { return nullptr; }
    IWindow* GetTopHistoryWindow() override { return nullptr; }
    std::vector<IWindow*> GetWindowsHistory() override { return {}; }
    IWindow* HideCurrentFocusedWindow() override { return nullptr; }
    void DropWindowsFromGroup(const std::string&) override {}
    void PushWindowToHistory(const std::string&) override {}
    void RemoveWindowFromHistory(IWindow*) override {}
    using IUIService::GetWindow;
    using IUIService::GetWindows;
    IWindow* GetWindow(const std::string&) override { return nullptr; }
    std::vector<IWindow*> GetWindows() override { return {}; }
    IWindow* ShowWindow(const std::string&) override { return nullptr; }
    IWindow* HideWindow(const std::string&) override { return nullptr; }
    void CleanUpCanvases() override {}
    void LookForNewWindows() override {}

protected:
    IWindow* FindWindow(const std::function<bool(IWindow&)>& fits) override
    {
        IWindow* self = dynamic_cast<IWindow*>(this);
        return self && fits(*self) ? self : nullptr;
    }

private:
    struct NoPredefinedWindows final : Mirvalen::UI::IPredefinedWindows {
        Mirvalen::UI::ILoadingWindow* LoadingWindow() override { return nullptr; }
        Mirvalen::UI::IMessageDialog* MessageDialog() override { return nullptr; }
        Mirvalen::UI::IMessageDialogWindow* MessageDialogWindow() override { return nullptr; }
        IWindow* ActivityWindow() override { return nullptr; }
    };
    struct NoPools final : Mirvalen::UI::IWindowsPools {
        void Initialize() override {}
        void Deinitialize() override {}
        IWindow* GetPooledWindowInstance(IWindow*) override { return nullptr; }
        void ReleasePooledWindow(IWindow*) override {}
        Mirvalen::UI::IWindowPool* GetWindowPool(IWindow*) override { return nullptr; }
        Mirvalen::UI::IWindowPool* GetOrCreateWindowPool(IWindow*) override { return nullptr; }
    };
    NoPredefinedWindows predefined;
    NoPools pools;
    WindowEvent windowEvents[8];
    HistoryEvent historyEvents[2];
    Platform::Event<const std::string&> buttonClicked;
};

} // namespace Testing
