// The window service's tests' clean start: the effects fixture (framework, host service, manual clock), the
// interface types registered as the application registers them, a service started over a "UI" node written in the
// test, and windows made in code and registered through the service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config.h"
#include "core/json/json.h"
#include "presentation/effects/effects_test_fixture.h"
#include "presentation/ui/register_ui_types.h"
#include "presentation/ui/ui_service.h"
#include "presentation/ui/window.h"
#include "testing/log_capture.h"

namespace Mirvalen::UI::TestSupport {

class UIServiceTest : public Effects::TestSupport::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        RegisterUITypes(Registry());
    }
    void TearDown() override
    {
        if (service && service->IsInitialized()) service->Deinitialize();
        Core::SetUI(nullptr);
        Core::SetStates(nullptr);
        EffectsTest::TearDown();
    }

    void Write(const std::string& resource, const std::string& text)
    {
        directory.Write(Platform::Application::ResourcesPath() / (resource + ".json"), text);
    }
    // Starts a service over a configuration whose "UI" node is `node` (JSON).
    UIService& Start(const std::string& node = "{}")
    {
        const std::string document = R"({"UI": )" + node + "}";
        Core::SetConfig(std::make_shared<Config>(std::move(*Serialization::Json::GetPropertyTreeFromJson(document))));
        service = std::make_shared<UIService>();
        Core::SetUI(service);
        service->Initialize();
        return *service;
    }
    // A window made in code on a screen panel with a fade of `seconds`, registered through the service (bound and
    // initialized); `prepare` sets its content first.
    template <typename T = Window>
    T& MakeWindow(const std::string& key, float seconds = 0.2f, const std::function<void(T&)>& prepare = {})
    {
        Platform::GameObject& panel = Panel(key);
        FadeIn(panel, seconds);
        T& window = panel.AddComponent<T>();
        window.key = key;
        window.showTransitionTime = seconds;
        if (prepare) prepare(window);
        service->RegisterWindow(&window);
        return window;
    }
    std::size_t IndexOf(const std::string& event) const
    {
        return static_cast<std::size_t>(std::find(events.begin(), events.end(), event) - events.begin());
    }
    // Each window's events, in order: "<key>:willShow", ":shown", ":willHide", ":hidden".
    void Record(UIElement& element, const std::string& key)
    {
        for (auto [event, name] : {std::pair{&element.WillShow(), "willShow"}, {&element.Shown(), "shown"},
                                   {&element.WillHide(), "willHide"}, {&element.Hidden(), "hidden"}}) {
            event->Add([this, key, name = std::string(name)] { events.push_back(key + ":" + name); });
        }
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (IWindow* window : service->GetWindows()) keys.push_back(window->Key());
        return keys;
    }

    Testing::LogCapture log;
    std::shared_ptr<UIService> service;
    std::vector<std::string> events;
};

} // namespace Mirvalen::UI::TestSupport
