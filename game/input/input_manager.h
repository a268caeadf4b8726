// InputManager: the game scene's one source of the player's steering and acceleration. Each frame it asks the current
// input surface (the steering wheel or the slider the player chose) for the pair and publishes it as Input; the
// vehicle reads it in its own Update.
//
//   // given: void Steer(float x, float y); InputSurface& wheel;
//   auto manager = Rovanta::InputManager::Instance();
//   if (manager) Steer(manager->Input().x, manager->Input().y);
//   manager->RegisterInputSurface(wheel);   // surfaces do this themselves when they are shown
//
// Main thread only.
#pragma once

#include "game/input/input_surface.h"
#include "platform/engine/component.h"
#include "platform/math/vector2.h"

namespace Rovanta {

class InputManager final : public Platform::Component {
public:
    // The input manager made last; missing once it is destroyed.
    static Platform::Ref<InputManager> Instance();

    // x: steering (-1..1 from the wheel, about -2..2 from the slider), y: acceleration; zero at creation.
    Platform::Vector2 Input() const { return input; }
    // This frame's platform axes "Horizontal" and "Vertical".
    Platform::Vector2 RawInput() const { return rawInput; }
    Platform::Ref<InputSurface> CurrentInputSurface() const { return currentSurface; }

    // The surface becomes current (the last registered wins).
    void RegisterInputSurface(InputSurface& surface);
    // Only when `surface` is the current one: no surface is current and Input becomes zero.
    void DeregisterInputSurface(InputSurface& surface);

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Vector2 input{};
    Platform::Vector2 rawInput{};
    Platform::Ref<InputSurface> currentSurface;
};

} // namespace Rovanta
