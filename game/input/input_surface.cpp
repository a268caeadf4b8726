#include "game/input/input_surface.h"

#include "game/input/input_manager.h"

namespace Rovanta {
namespace {

Platform::Routine RegisterOnceManagerExists(Platform::Ref<InputSurface> surface)
{
    while (!InputManager::Instance()) co_await Platform::NextFrame{};
    if (surface && surface->IsActiveAndEnabled()) InputManager::Instance()->RegisterInputSurface(*surface);
}

} // namespace

void InputSurface::OnEnable()
{
    if (auto manager = InputManager::Instance()) {
        manager->RegisterInputSurface(*this);
    } else {
        run->waitingForManager = StartRoutine(RegisterOnceManagerExists(this));
    }
}

void InputSurface::OnDisable()
{
    // A disabled component keeps its routines running; this one must not register a hidden surface later.
    StopRoutine(run->waitingForManager);
    if (auto manager = InputManager::Instance()) manager->DeregisterInputSurface(*this);
}

} // namespace Rovanta
