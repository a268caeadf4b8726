// FakeActivityWindows: a window service holding one activity window, for tests of the activity service. Its
// transitions end at once, or (immediate = false) when the test calls Finish; `calls` records "show", "showNow",
// "hide", "hideNow" and "backHide" (a back request that reached the window service).
//
//   registry.Class<Testing::FakeActivityWindows>("Mirvalen.UI.UIService", "Tests")
//       .Base<Mirvalen::CoreService>().Implements<Mirvalen::UI::IUIService>()
//       .Attribute(Mirvalen::RequiredServicesAttribute{{}});
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/ui_service_interface.h"
#include "testing/framework/ui_service_stub.h"

namespace Testing {

class FakeActivityWindows final : public Mirvalen::CoreService,
                                  public UIServiceStub,
                                  public Mirvalen::UI::IActivityWindow,
                                  public WindowStub {
public:
    bool IsVisible() const override { return visible; }
    void Show(Action success, Action failure) override { Begin("show", std::move(success), std::move(failure), true); }
    void ShowWithoutTransition(Action success, Action failure) override
    {
        Begin("showNow", std::move(success), std::move(failure), true);
    }
    void Hide(Action success, Action failure) override { Begin("hide", std::move(success), std::move(failure), false); }
    void HideWithoutTransition(Action success, Action failure) override
    {
        Begin("hideNow", std::move(success), std::move(failure), false);
    }
    // Ends the running transition: success, or failure (the window stays as it was).
    void Finish(bool succeeded = true)
    {
        auto [success, failure] = std::exchange(pending, {});
        if (succeeded) visible = target;
        if (succeeded && success) success();
        if (!succeeded && failure) failure();
    }

    Mirvalen::UI::IWindow* HideCurrentFocusedWindow() override
    {
        calls.push_back("backHide");
        return nullptr;
    }

    bool immediate = true;
    bool visible = false;
    std::vector<std::string> calls;

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}

private:
    void Begin(const char* what, Action success, Action failure, bool show)
    {
        calls.push_back(what);
        pending = {std::move(success), std::move(failure)};
        target = show;
        if (immediate) Finish();
    }
    std::pair<Action, Action> pending;
    bool target = false;
};

} // namespace Testing
