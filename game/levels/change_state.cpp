#include "game/levels/change_state.h"

#include "core/services/core.h"
#include "platform/log/engine_log.h"
#include "presentation/states/state_service.h"

namespace Rovanta {

std::shared_ptr<Mirvalen::States::StateService> ChangeState::States()
{
    return std::dynamic_pointer_cast<Mirvalen::States::StateService>(Mirvalen::Core::States());
}

void ChangeState::Start()
{
    if (!changeStateOnStart) return;
    auto states = States();
    if (!states) return;
    onStartToken = states->ActiveStateChanged().Add(
        [self = Platform::Ref<ChangeState>(this)](Mirvalen::States::IState*, Mirvalen::States::IState* current) {
            if (!self) return;
            if (current && current->Identifier() == "loading") self->SwitchState();
            else Platform::EngineLog::Error("previous state is not loading");
        });
}

void ChangeState::OnDestroy()
{
    Unsubscribe(pendingToken);
    Unsubscribe(onStartToken);
}

void ChangeState::Unsubscribe(Platform::EventToken& token)
{
    if (token == Platform::EventToken()) return;
    if (auto states = States()) states->ActiveStateChanged().Remove(token);
    token = Platform::EventToken();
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
    stateIdentifier = identifier;
    Unsubscribe(pendingToken);
    pendingToken = states->ActiveStateChanged().Add(
        [self = Platform::Ref<ChangeState>(this)](Mirvalen::States::IState*, Mirvalen::States::IState*) {
            if (!self) return;
            self->Unsubscribe(self->pendingToken);
            self->SwitchState();
        });
}

void ChangeState::SwitchState()
{
    Platform::EngineLog::Error("previous state was loading");
    if (auto states = States()) states->SwitchState(stateIdentifier);
}

} // namespace Rovanta
