/*
 * Polls the current surface in Update and stores its pair for readers. With no surface, Update
 * leaves the pair as it was, so the zero written on deregistering holds.
 */
#include "game/input/input_manager.h"

#include "game/input/input_surface.h"
#include "platform/input/input.h"

namespace Rovanta {
namespace {
Platform::Ref<InputManager> instance;
}

Platform::Ref<InputManager> InputManager::Instance() { return instance; }

void InputManager::Awake() { instance = this; }

void InputManager::RegisterInputSurface(InputSurface& surface) { currentSurface = &surface; }

void InputManager::DeregisterInputSurface(InputSurface& surface)
{
    // When surfaces swap, the new one may register before the old one leaves; that late call must
    // not clear it.
    if (currentSurface.Get() != &surface) return;
    currentSurface.Reset();
    input = {};
}

void InputManager::Update()
{
    rawInput = {Platform::Input::GetAxis("Horizontal"), Platform::Input::GetAxis("Vertical")};
    if (InputSurface* surface = currentSurface.Get()) {
        const SteeringInput value = surface->HandleInput();
        input = {value.steering, value.acceleration};
    }
}

} // namespace Rovanta
