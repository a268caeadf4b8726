// ActivityService: the default activity service (Core::Activity()). The first Enter shows the predefined activity
// window and, when the state machine exists, enters the configured activity state (a substate); nested Enters only
// count; the last Exit hides the window and leaves the state. It waits for the state machine's start-up and for a
// running switch, re-enters the activity state when a switch removed it, and lets an Enter cancel a waiting last
// exit.
//
//   // given: std::shared_ptr<Mirvalen::IActivityService> activity;
//   activity->Enter(false, [](bool entered) { Use(entered); });   // without the window's transition
//   activity->Exit();
//
// Main thread only. It reacts to the state machine's ActiveStateChanged and StartSucceeded and to the window's show
// and hide callbacks, which arrive on the main thread, possibly inside the Enter or Exit that caused them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/activity/activity_config.h"
#include "core/semaphore.h"
#include "core/services/activity_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/state_service_interface.h"
#include "core/services/ui_service_interface.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"

namespace Mirvalen {

class ActivityService : public AsyncCoreService, public virtual IActivityModule {
public:
    ActivityService();
    ~ActivityService() override;

    bool IsEntered() const override { return entered && entered->IsLocked(); }
    void Enter(bool withTransition, Callback callback) override;
    void Exit(bool withTransition, Callback callback) override;
    using IActivityService::Enter;
    using IActivityService::Exit;

protected:
    void OnInitialize(std::function<void(bool)> done) override;
    void OnDeinitialize(std::function<void()> done) override;

private:
    using Action = std::function<void()>;

    void EnterActivityState();
    void OnStartSucceeded();
    void OnActiveStateChanged(States::IState* previous, States::IState* current);
    void OnActivityStateActive(States::IState* state);
    void OnActivityStateExited();
    void HideAndLeave(bool withTransition);
    void FinishEntering(bool result);
    void FinishExit(bool result);
    void ShowWindow(Action success, Action failure);
    void HideWindow(bool withTransition, Action success, Action failure);
    void OnShowCancelled();
    // The show-failed handler of an entry made while the activity state is active.
    void OnStateShowFailed();
    void ExitActivityState(States::IState* state);
    UI::IActivityWindow* Window() const;
    // Wraps a window callback so that it does nothing once the service is gone.
    Action Guarded(void (ActivityService::*member)());

    std::shared_ptr<ActivityConfig> config;
    // Set while the activity state is on the stack; cleared by its Exited event, before the state can go.
    States::IState* activityState = nullptr;
    std::string activityStateName;
    std::vector<Callback> enterCallback;
    bool enterWithTransition = true;
    std::vector<Callback> exitCallback;
    bool isAwaitingStateTransition = false;
    bool isAwaitingStateMachineStartup = false;
    bool isAwaitingStateTransitionDuringExit = false;
    bool lastExitStateWithTransition = false;
    bool wasActivityStateAborted = false;
    std::unique_ptr<Semaphore> entered;
    bool isEntering = false;

    Platform::ScopedSubscription activeStateChanged;
    Platform::ScopedSubscription startSucceeded;
    Platform::ScopedSubscription activityStateExited;
    Platform::ScopedSubscription disableAllTouches;
    Platform::ScopedSubscription enableAllTouches;
    Platform::WeakAnchor<ActivityService> anchor{this};
};

// Older class name of the activity service, kept so that old configurations still start it.
class ActivityModule : public ActivityService {};

} // namespace Mirvalen
