// The interface tests' clean start: the effects fixture (framework, real host service, manual clock and frame pump),
// a main canvas with a TransformHierarchy, windows made as the service makes them (registered, bound, initialized)
// and a recorder that counts each request's completions.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "presentation/effects/effects_test_fixture.h"
#include "presentation/ui/transform_hierarchy.h"
#include "presentation/ui/window.h"

namespace Mirvalen::UI::TestSupport {

// Counts "<label>+" for a success and "<label>-" for a failure. The counts are shared with the callbacks, which
// may still run while the engine tears the test's objects down.
class Completions {
public:
    std::pair<UIElement::Action, UIElement::Action> For(const std::string& label)
    {
        return {[counts = counts, label] { ++(*counts)[label + "+"]; },
                [counts = counts, label] { ++(*counts)[label + "-"]; }};
    }
    int Succeeded(const std::string& label) const { return Count(label + "+"); }
    int Failed(const std::string& label) const { return Count(label + "-"); }
    int Total(const std::string& label) const { return Succeeded(label) + Failed(label); }

private:
    int Count(const std::string& key) const
    {
        auto it = counts->find(key);
        return it == counts->end() ? 0 : it->second;
    }
    std::shared_ptr<std::map<std::string, int>> counts = std::make_shared<std::map<std::string, int>>();
};

class UITest : public Effects::TestSupport::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        Platform::GameObject& canvasObject = Canvas();
        hierarchy = std::make_unique<TransformHierarchy>(*canvasObject.GetComponent<Platform::Canvas>(),
                                                         canvasObject.GetTransform(), false);
    }
    void TearDown() override
    {
        hierarchy.reset();
        EffectsTest::TearDown();
    }

    template <typename T = Window>
    T& MakeWindow(const std::string& key, float seconds = 0.2f)
    {
        Platform::GameObject& object = Panel(key);
        T& window = object.AddComponent<T>();
        window.key = key;
        window.showTransitionTime = seconds;
        EXPECT_TRUE(hierarchy->IsValidWindowKey(key));
        hierarchy->AddWindow(window);
        window.BindToHierarchy(*hierarchy, 5, false);
        window.TryInitialize();
        return window;
    }
    void Show(UIElement& element, const std::string& label)
    {
        auto [success, fail] = calls.For(label);
        element.Show(success, fail);
    }
    void Hide(UIElement& element, const std::string& label)
    {
        auto [success, fail] = calls.For(label);
        element.Hide(success, fail);
    }
    // Runs frames until the command queue is idle (or `limit` seconds passed).
    void Settle(double limit = 60.0)
    {
        auto& worker = hierarchy->CommandWorker();
        for (double t = 0; t < limit; t += 0.05) {
            AdvanceSeconds(0.05);
            if (worker.Tasks().empty() && !worker.CurrentTask() && !worker.IsLocked() && !AnyInTransition()) return;
        }
    }
    bool AnyInTransition() const
    {
        for (Window* window : hierarchy->GetWindows()) {
            if (window->IsInTransition()) return true;
        }
        return false;
    }

    std::unique_ptr<TransformHierarchy> hierarchy;
    Completions calls;
};

} // namespace Mirvalen::UI::TestSupport
