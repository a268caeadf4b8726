/*
 * Holds the default hooks and the fixed sequences that call them. Each Notify method runs the
 * virtual hooks first and raises its event last, so subscribers see the state after the subclass
 * has done its work and, for loading and unloading, with the resources mark already updated.
 */
#include "presentation/states/state.h"

#include "core/services/core.h"

#include "core/logging/log.h"

namespace Mirvalen::States {

void State::OnCreated() { Log::InfoFormat("State '{0}' created.", Identifier()); }
void State::OnDestroyed() { Log::InfoFormat("State '{0}' destroyed.", Identifier()); }

// The co_return makes this a coroutine, so the caller gets a real routine to await that ends
// without waiting.
Platform::Routine State::ProcessLoad() { co_return; }

void State::OnLoaded()
{
    Log::InfoFormat("State '{0}' loaded.", Identifier());
    // Set here and not in NotifyLoaded, so an override that does not call State::OnLoaded leaves
    // HasResourcesLoaded() false.
    hasResourcesLoaded = true;
}

Platform::Routine State::ProcessUnload(IState*) { co_return; }

void State::OnUnloaded()
{
    Log::InfoFormat("State '{0}' unloaded.", Identifier());
    hasResourcesLoaded = false;
}

void State::OnEnter(IState*) { Log::InfoFormat("State '{0}' entered.", Identifier()); }
void State::OnEntered(IState*) { Log::InfoFormat("State '{0}' entered.", Identifier()); }
void State::OnExit(IState*) { Log::InfoFormat("State '{0}' exited.", Identifier()); }
void State::OnExited(IState*) { Log::InfoFormat("State '{0}' exited.", Identifier()); }
void State::BecameActive(IState*) { Log::InfoFormat("State '{0}' became active.", Identifier()); }
void State::OnActivated(IState*) { Log::InfoFormat("State '{0}' activated.", Identifier()); }
void State::BecameInactive(IState*) { Log::InfoFormat("State '{0}' became inactive.", Identifier()); }
void State::OnDeactivated(IState*) { Log::InfoFormat("State '{0}' deactivated.", Identifier()); }

void State::ProcessBackRequest()
{
    // Without a UI service the back request does nothing.
    if (auto ui = Core::UI()) ui->HideCurrentFocusedWindow();
}

void State::NotifyCreated()
{
    OnCreated();
    created.Invoke();
}

// Runs while the object is still whole, so the virtual call reaches the subclass, which a call
// from this base's destructor would not.
void State::NotifyDestroyed()
{
    OnDestroyed();
    destroyed.Invoke();
}

void State::NotifyLoaded()
{
    OnLoaded();
    loaded.Invoke();
}

void State::NotifyUnloaded()
{
    OnUnloaded();
    unloaded.Invoke();
}

void State::NotifyEntered(IState* previous)
{
    OnEntered(previous);
    OnEnter(previous);
    entered.Invoke(previous);
}

void State::NotifyExited(IState* next)
{
    OnExited(next);
    OnExit(next);
    exited.Invoke(next);
}

void State::NotifyActivated(IState* previous)
{
    OnActivated(previous);
    BecameActive(previous);
    activated.Invoke(previous);
}

void State::NotifyDeactivated(IState* current)
{
    OnDeactivated(current);
    BecameInactive(current);
    deactivated.Invoke(current);
}

} // namespace Mirvalen::States
