// The arguments of one show, hide, enable or disable call: its flags and its once-only completion callbacks. One
// arguments object travels with its request through the queue, the element and the transition, shared by all of them.
//
//   auto args = std::make_shared<Mirvalen::UI::Internal::ShowCallArgs>();
//   args->AddSuccessCallback([] { Use(1); });
//   args->AddFailCallback([] { Use(0); });
//   args->Terminate();   // the fail callbacks run once; a second Terminate does nothing
//
// Callbacks run in the order they were added. Each list is taken out before it runs (clear, then call), so a callback
// may add callbacks (they wait for the next completion of that list) or complete the same arguments again (which
// then finds nothing to call): every callback runs at most once. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/ref.h"

namespace Mirvalen::UI {
class Window;
}

namespace Mirvalen::UI::Internal {

enum class CallType { Manual = 0, History = 1 };
enum class EnableCallType { Manual = 0, UiLock = 1, History = 2 };

// Wraps `action` so that, however many copies are called, it runs once (the first call); later calls do nothing.
std::function<void()> Once(std::function<void()> action);

class UICallArgs {
public:
    using Action = std::function<void()>;

    virtual ~UICallArgs() = default;

    bool IsTerminated = false;
    // The window whose action caused the call; empty for a caller's own request.
    Platform::Ref<Window> CallSourceWindow;

    // Empty actions are ignored.
    void AddSuccessCallback(Action action);
    void AddFailCallback(Action action);
    bool HasSuccessCallback() const { return !successCallback.empty(); }
    bool HasFailCallback() const { return !failCallback.empty(); }

    // Only the first time: marks the arguments terminated and runs the fail callbacks.
    void Terminate();
    void OnSuccessCallback();
    void OnFailCallback();

private:
    static void Run(std::vector<Action>& list);

    std::vector<Action> successCallback;
    std::vector<Action> failCallback;
    bool wasTerminated = false;
};

class EnableCallArgs : public UICallArgs {
public:
    EnableCallType CallType = EnableCallType::Manual;
    bool OverrideHierarchyLock = false;
};

class DisableCallArgs : public UICallArgs {
public:
    EnableCallType CallType = EnableCallType::Manual;
};

class ShowHideCallArgs : public UICallArgs {
public:
    bool OverrideCall = false;
    bool CausedCallOverride = false;
    bool SkipTransition = false;
    bool SkipQueue = false;
    Internal::CallType callType = Internal::CallType::Manual;
};

class ShowCallArgs : public ShowHideCallArgs {
public:
    ShowCallArgs() { OverrideCall = true; }
    bool ClearHistoryWhenShown = false;
};

class HideCallArgs : public ShowHideCallArgs {
public:
    HideCallArgs() { OverrideCall = true; }
    bool unfocusAtStart = false;
    bool TriggerHierarchyEvents = true;
};

} // namespace Mirvalen::UI::Internal
