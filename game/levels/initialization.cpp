/*
 * Boots the game and requests the first state once. Start launches the SDK and a delay;
 * AfterStartDelay then subscribes to the remote configuration results and either requests the
 * state or waits for the framework. These paths all end in RequestState, where firstInitialization
 * lets the first caller through and turns the rest into log lines.
 */
#include "game/levels/initialization.h"

#include "core/services/core.h"
#include "core/services/remote_config_service_interface.h"
#include "platform/log/engine_log.h"
#include "sdk/twsdk.h"

namespace Rovanta {

namespace {

Platform::Routine StartDelay(Platform::Ref<Initialization> self)
{
    co_await Platform::WaitForSecondsRealtime{2.0f};
    if (self) self->AfterStartDelay();
}

} // namespace

// Keeps the whole hierarchy from the root down, so the component may sit on a child object.
void Initialization::Awake() { Platform::DontDestroyOnLoad(GetTransform().Root().GetGameObject()); }

void Initialization::Start()
{
    Quorvex::Tidewell::TWSDK::StartTWSDK();
    StartRoutine(StartDelay(this));
}

void Initialization::AfterStartDelay()
{
    using Mirvalen::Firebase::IFirebaseRemoteConfigService;
    if (auto remote = Mirvalen::Core::GetService<IFirebaseRemoteConfigService>()) {
        // This component lives for the whole run, so these subscriptions never outlive it.
        Platform::Ref<Initialization> self(this);
        remote->RemoteConfigLoadingFailed().Add([self] {
            Platform::EngineLog::Error("FIREBASE CONFIG NOT LOADED");
            if (self) self->RequestState();
        });
        remote->RemoteConfigLoadingSucceeded().Add([self](const Mirvalen::Firebase::RemoteConfigValues&) {
            Platform::EngineLog::Error("FIREBASE CONFIG LOADED");
            if (self) self->RequestState();
        });
    } else {
        // A missing service is only logged; the state request below still goes ahead.
        Platform::EngineLog::Error("IFirebaseRemoteConfigService NOT LOADED");
    }
    if (!ChangeState::States() && firstInitialization) {
        // The framework is still starting: make the one request when it has.
        run->started = Platform::ScopedSubscription(Mirvalen::Core::InitializationSucceeded(),
                                                    [self = Platform::Ref<Initialization>(this)] {
                                                        if (!self) return;
                                                        // One-shot: the subscription is dropped before the
                                                        // request is made.
                                                        self->run->started.Reset();
                                                        self->RequestState();
                                                    });
        return;
    }
    RequestState();
}

void Initialization::RequestState()
{
    Platform::EngineLog::Error("STATE SWITCH");
    if (!firstInitialization) return;
    // Cleared before the switch, so a call back into RequestState during it cannot ask twice.
    firstInitialization = false;
    if (changeStateOnStart) changeStateOnStart->SwitchState(TargetState);
}

} // namespace Rovanta
