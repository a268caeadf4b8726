// InputSurface: the base of the touch areas the player steers with. While its object is shown it is the input
// manager's current surface; a finger down on its interface graphic makes it active. Subclasses turn the finger into
// steering and acceleration in HandleInput.
//
//   class Pad final : public Rovanta::InputSurface {
//       Rovanta::SteeringInput HandleInput() override { return {IsActive() ? 1.0f : 0.0f, 1.0f}; }
//   };
//
// Enabling registers it with the input manager at once, or — when there is none yet — once one exists (checked once
// per frame, in the routine pass, while the surface stays enabled). Disabling deregisters it. The pointer handlers run
// in the frame's input phase (see platform/input/input_system.h); HandleInput runs in the input manager's Update.
// Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/math/animation_curve.h"
#include "platform/input/pointer_handlers.h"

namespace Rovanta {

// The sensitivity curve that leaves a steering value as it is (flat at 1): what a surface shapes by until content or
// the remote variant gives it another.
inline Platform::AnimationCurve FlatSensitivity() { return Platform::AnimationCurve::Constant(0.0f, 1.0f, 1.0f); }

struct SteeringInput {
    float steering = 0.0f;     // negative left, positive right
    float acceleration = 0.0f; // 1 while a surface is shown
};

class InputSurface : public Platform::Component,
                     public Platform::IPointerDownHandler,
                     public Platform::IPointerUpHandler,
                     public Platform::IDragHandler {
public:
    // A finger is down on the surface.
    bool IsActive() const { return run->isActive; }
    // Called by the input manager once per frame while this is the current surface.
    virtual SteeringInput HandleInput() = 0;

    void OnPointerDown(const Platform::PointerEventData& eventData) final { PointerDown(eventData); }
    void OnPointerUp(const Platform::PointerEventData& eventData) final { PointerUp(eventData); }
    void OnDrag(const Platform::PointerEventData& eventData) final { Drag(eventData); }

protected:
    InputSurface() = default;

    void OnEnable() final;
    void OnDisable() final;

    virtual void PointerDown(const Platform::PointerEventData&) { MarkActive(true); }
    virtual void PointerUp(const Platform::PointerEventData&) { MarkActive(false); }
    virtual void Drag(const Platform::PointerEventData&) {}

    void MarkActive(bool active) { run->isActive = active; }

private:
    // A copy starts untouched and not waiting for a manager.
    struct Running {
        bool isActive = false;
        Platform::RoutineHandle waitingForManager;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
