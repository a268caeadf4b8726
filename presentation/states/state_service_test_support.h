// Shared fixture of the state machine tests: a fresh engine with a scene source of empty named scenes, a fresh type
// registry with recording test states, a "states" node built in code (written into Core::Config() when the service
// is made, where the service reads it) and a service over them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/config/config.h"
#include "core/json/json.h"
#include "core/json/serializer/json_serializer.h"
#include "core/reflection/type_registry.h"
#include "core/services/core.h"
#include "core/services/register_service_types.h"
#include "platform/engine/scene_source.h"
#include "presentation/states/core_states.h"
#include "presentation/states/register_states.h"
#include "presentation/states/state_service.h"
#include "testing/framework/clean_framework.h"
#include "testing/framework/ui_service_stub.h"
#include "testing/log_capture.h"

namespace Mirvalen::States::TestSupport {

// What happened, in order: "enter:a", "scene+:A1", "event:ActiveStateChanged" and so on.
inline std::vector<std::string>& Journal()
{
    // One list for the whole process, so entries survive from test to test until the fixture's
    // constructor clears them. It is returned by reference, which lets tests clear it or add
    // entries of their own.
    static std::vector<std::string> journal;
    return journal;
}

// Wraps a state base so that each lifecycle hook leaves an entry with the state's identifier. The
// identifier has to be set before OnCreated and still be readable in OnDestroyed. Since Base is a
// template parameter, its members are reached through this->.
template <typename Base>
class Recording : public Base {
public:
    void OnCreated() override { Journal().push_back("created:" + this->Identifier()); }
    void OnDestroyed() override { Journal().push_back("destroyed:" + this->Identifier()); }
    void OnLoaded() override
    {
        // The base hook runs first, so the entry is written only if it returns without throwing.
        Base::OnLoaded();
        Journal().push_back("loaded:" + this->Identifier());
    }
    void OnUnloaded() override
    {
        Base::OnUnloaded();
        Journal().push_back("unloaded:" + this->Identifier());
    }
    void OnEntered(IState*) override { Journal().push_back("entered:" + this->Identifier()); }
    void OnExited(IState*) override { Journal().push_back("exited:" + this->Identifier()); }
    void OnActivated(IState*) override { Journal().push_back("activated:" + this->Identifier()); }
    void OnDeactivated(IState*) override { Journal().push_back("deactivated:" + this->Identifier()); }
};

class StateA : public Recording<State> {};
// Used for both "b" and "order", so journal entries are told apart by identifier, not by type.
class StateB : public Recording<State> {};
class PauseSubstate : public Recording<SubState> {
public:
    void Aborted() override { Journal().push_back("aborted:" + Identifier()); }
};
class ShopSubstate : public Recording<SubState> {};
// Does not go through Recording, so it leaves no lifecycle entries in the journal.
class BusySubstate : public ActivitySubstate {};
class FailingState : public State {
public:
    Platform::Routine ProcessLoad() override
    {
        // Waiting a frame first makes the load fail midway, after it has been suspended once,
        // rather than at its very start.
        co_await Platform::NextFrame{};
        throw std::runtime_error("content missing");
    }
};
// Has no tie to State and is registered without a base: the registry finds it by name, but it
// can't be used as a state.
struct NotAState {
    int value = 0;
    friend bool operator==(const NotAState&, const NotAState&) = default;
};

class NamedScenes final : public Platform::SceneSource {
public:
    // Has to contain every scene named by the states and substates in the fixture's node.
    std::vector<std::string> SceneNames() const override { return {"Boot", "A1", "B1", "Shared", "Z", "Y", "P1", "S1"}; }
    void BuildScene(const std::string&, Platform::Scene) override {}
};

// The window service as the state machine sees it, holding one loading window.
class FakeLoadingWindow final : public UI::ILoadingWindow,
                                public ::Testing::WindowStub,
                                public CoreService,
                                public ::Testing::UIServiceStub {
public:
    FakeLoadingWindow() { key = "loading"; }
    void ShowWithoutTransition() override
    {
        shown = true;
        ++showsWithoutTransition;
    }
    // The transition takes two polls.
    void Show() override
    {
        ++shows;
        // Only arms the countdown; shown stays false until IsShown has been polled twice.
        showFrames = 2;
    }
    // Polling moves the transition on, which is why a const method changes mutable fields. After
    // Show the first poll takes showFrames from 2 to 1 and returns false, the second takes it to 0
    // and returns true. Once shown, further polls change nothing.
    bool IsShown() const override
    {
        if (!shown && showFrames > 0 && --showFrames == 0) shown = true;
        return shown;
    }
    void Hide() override
    {
        shown = false;
        ++hides;
    }
    float LoadingProgress() const override { return 0.0f; }
    void SetLoadingProgress(float) override {}
    UI::IWindow* HideCurrentFocusedWindow() override
    {
        // Counts back requests that reach the UI and reports no window as hidden.
        ++backs;
        return nullptr;
    }

    mutable bool shown = false;
    mutable int showFrames = 0;
    int shows = 0;
    int showsWithoutTransition = 0;
    int hides = 0;
    int backs = 0;

protected:
    void OnInitialize() override {}
    void OnDeinitialize() override {}
};

inline StateData MakeState(std::string identifier, std::string type, std::vector<std::string> scenes)
{
    StateData data;
    data.identifier = std::move(identifier);
    data.type = std::move(type);
    data.scenes = std::move(scenes);
    return data;
}

// Same as MakeState, except that a substate is named by key where a state has an identifier.
inline SubStateData MakeSubstate(std::string key, std::string type, std::vector<std::string> scenes)
{
    SubStateData data;
    data.key = std::move(key);
    data.type = std::move(type);
    data.scenes = std::move(scenes);
    return data;
}

class StateServiceTest : public Testing::FrameworkTest {
protected:
    // Prepares all that the service will need but does not create it, so a test can still edit the
    // node. The journal is cleared first because it is shared between tests.
    StateServiceTest()
    {
        Journal().clear();
        auto& registry = Registry();
        RegisterServiceTypes(registry);
        RegisterStatesTypes(registry);
        registry.Class<StateA>("Test.StateA", "Tests").Base<State>();
        registry.Class<StateB>("Test.StateB", "Tests").Base<State>();
        registry.Class<PauseSubstate>("Test.PauseSubstate", "Tests").Base<SubState>();
        registry.Class<ShopSubstate>("Test.ShopSubstate", "Tests").Base<SubState>();
        registry.Class<BusySubstate>("Test.BusySubstate", "Tests").Base<ActivitySubstate>();
        registry.Class<FailingState>("Test.FailingState", "Tests").Base<State>();
        // Registered without Base on purpose of the "rock" entry below, whose type exists but
        // can't be cast to State.
        registry.Class<NotAState>("Test.NotAState", "Tests");

        auto& scenes = Engine().Scenes();
        scenes.SetSceneSource(std::make_unique<NamedScenes>());
        // Journals each scene as it finishes loading, which is how tests see both the load order
        // and which scenes were kept.
        scenes.SceneLoaded().Add([](Platform::Scene scene, Platform::LoadSceneMode) {
            Journal().push_back("scene+:" + scene.Name());
        });

        node->initialState = "a";
        // States a and b share one scene, which makes kept scenes visible in a switch.
        // Test.Missing is deliberately absent from the registrations above.
        node->states = {MakeState("a", "Test.StateA", {"A1", "Shared"}), MakeState("b", "Test.StateB", {"Shared", "B1"}),
                        MakeState("order", "Test.StateB", {"Z", "Y"}), MakeState("failing", "Test.FailingState", {}),
                        MakeState("rock", "Test.NotAState", {}), MakeState("ghost", "Test.Missing", {})};
        node->subStates = {MakeSubstate("pause", "Test.PauseSubstate", {"P1"}),
                           MakeSubstate("shop", "Test.ShopSubstate", {"S1"}),
                           MakeSubstate("busy", "Test.BusySubstate", {})};
    }
    // Builds the service on first use, and again after a test resets it. The node is read only at
    // that moment; later edits do not reach a service that already exists.
    StateService& Service()
    {
        if (!service) {
            // Serialize yields the named property alone, so the braces turn it into a whole JSON
            // document that can be parsed back into a property tree.
            const std::string document = "{" + Serialization::Json::JsonSerializer::Serialize(*node, "states") + "}";
            Core::SetConfig(std::make_shared<Config>(std::move(*Serialization::Json::GetPropertyTreeFromJson(document))));
            service = std::make_unique<StateService>();
            service->Initialize();
            // The handlers are attached before anyone can call StartUp, so the events of the start
            // itself are recorded too.
            service->ActiveStateWillChange().Add([](IState* last, IState* next) {
                Journal().push_back("willChange:" + Id(last) + ">" + Id(next));
            });
            service->ActiveStateChanged().Add([](IState* last, IState* next) {
                Journal().push_back("changed:" + Id(last) + ">" + Id(next));
            });
            service->StateWasLoaded().Add([] { Journal().push_back("stateWasLoaded"); });
            service->ProgressChangedTo().Add([this](float value) { progress.push_back(value); });
            service->OperationCompleted().Add([this] {
                ++completed;
                // Keeps the last value reported before completion. With no report it stores -1,
                // which can't be mistaken for the expected 1.
                progressAtCompletion = progress.empty() ? -1.0f : progress.back();
            });
        }
        return *service;
    }

    // Event arguments may be null, so a missing state is written as "none" instead of being
    // dereferenced.
    static std::string Id(IState* state) { return state ? state->Identifier() : "none"; }

    // Runs frames until the machine is at rest (at most `limit`).
    void Settle(int limit = 200)
    {
        // Reaching the limit raises no failure here; a machine that is still switching shows up in
        // the expectations that follow.
        for (int i = 0; i < limit && Service().IsSwitchingState(); ++i) Frame();
        // These frames run even if the loop ran none, so work that follows the end of a switch is
        // done before the test looks.
        Frames(2);
    }
    void StartAndSettle()
    {
        Service().StartUp();
        Settle();
    }

    bool IsLoaded(const std::string& scene) { return Engine().Scenes().GetSceneByName(scene).IsValid(); }
    // Copies the identifiers, so a result can be compared later even if the stack has changed or
    // its states are gone.
    std::vector<std::string> StackIds()
    {
        std::vector<std::string> ids;
        for (IState* state : Service().StateStack()) ids.push_back(state->Identifier());
        return ids;
    }
    // The journal entries that start with one of `prefixes`, in order.
    static std::vector<std::string> Filtered(std::initializer_list<std::string> prefixes)
    {
        std::vector<std::string> result;
        for (const auto& entry : Journal()) {
            for (const auto& prefix : prefixes) {
                // Matches only at position 0, so "loaded" picks "loaded:b" but not "unloaded:a".
                if (entry.rfind(prefix, 0) == 0) {
                    result.push_back(entry);
                    // An entry that fits several prefixes is still added once.
                    break;
                }
            }
        }
        return result;
    }

    Testing::LogCapture log;
    std::shared_ptr<StatesConfigNode> node = std::make_shared<StatesConfigNode>();
    // Grows across operations, and across services within one test, until the test clears it.
    std::vector<float> progress;
    int completed = 0;
    float progressAtCompletion = -1.0f;
    // Last, so the machine goes first: before the log stops capturing and before the framework's clean-up.
    std::unique_ptr<StateService> service;
};

} // namespace Mirvalen::States::TestSupport
