/*
 * A requested switch goes to the state machine at once if it is idle; otherwise the target is
 * stored and a subscription carries it out when the active state changes. The on-start path uses
 * the same stored target each time loading becomes active.
 */
#include "game/levels/change_state.h"

#include "core/services/core.h"
#include "platform/log/engine_log.h"
#include "core/services/state_service_interface.h"

namespace Rovanta {

std::shared_ptr<Mirvalen::States::IStateService> ChangeState::States() { return Mirvalen::Core::States(); }

void ChangeState::Start()
{
    if (!changeStateOnStart) return;
    auto states = States();
    if (!states) return;
    run->onStart = Platform::ScopedSubscription(
        states->ActiveStateChanged(), [self = Platform::Ref<ChangeState>(this)](Mirvalen::States::IState*, Mirvalen::States::IState* current) {
            if (!self) return;
            if (current && current->Identifier() == "loading") self->SwitchState();
            else Platform::EngineLog::Error("previous state is not loading");
        });
}

void ChangeState::SwitchState(const std::string& identifier)
{
    Platform::EngineLog::Error("previous state was loading ?");
    auto states = States();
    if (!states) return;
    if (!states->IsSwitchingState()) {
        states->SwitchState(identifier);
        return;
    }
    // The callback calls the overload without a parameter, which reads this field, so a delayed
    // request also replaces the target that the on-start path uses.
    stateIdentifier = identifier;
    run->pending = Platform::ScopedSubscription(
        states->ActiveStateChanged(),
        [self = Platform::Ref<ChangeState>(this)](Mirvalen::States::IState*, Mirvalen::States::IState*) {
            if (!self) return;
            // Ends the wait before switching, so the state change caused by this switch does not
            // trigger another one.
            self->run->pending.Reset();
            self->SwitchState();
        });
}

void ChangeState::SwitchState()
{
    Platform::EngineLog::Error("previous state was loading");
    if (auto states = States()) states->SwitchState(stateIdentifier);
}

} // namespace Rovanta
