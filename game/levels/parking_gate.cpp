/*
 * A vehicle entering the activator flips the gate's flag and raises one animator boolean; delayed
 * routines then lower that boolean and re-arm the activator. The hold trigger works apart from
 * both: its entry flag lets the pause event freeze the animator, and the vehicle's exit restores
 * the speed. Its two flags latch on the first entry and the first exit.
 */
#include "game/levels/parking_gate.h"

#include <string>

#include "game/levels/collider_detection.h"
#include "platform/graphics/animator.h"

namespace Rovanta {

namespace {

// The name is taken by value, so the routine still owns it after the caller has returned.
Platform::Routine EndPulse(Platform::Ref<Platform::Animator> animator, std::string parameter)
{
    co_await Platform::WaitForSecondsRealtime{ParkingGate::PulseSeconds};
    if (animator) animator->SetBool(parameter, false);
}

} // namespace

Platform::Routine ReArmLater(Platform::Ref<ParkingActivator> activator)
{
    co_await Platform::WaitForSecondsRealtime{ParkingActivator::ReArmSeconds};
    if (activator) activator->run->isAlreadyUsed = false;
}

Platform::Ref<ParkingGate> ParkingGate::instance;

void ParkingGate::Awake()
{
    instance = this;
    run->animator = GetGameObject().GetComponent<Platform::Animator>();
}

void ParkingGate::SwitchParkingGateState()
{
    // Chosen before the flip: a closed gate pulses Opening and becomes open.
    const char* parameter = run->isOpened ? ClosingParameter : OpeningParameter;
    run->isOpened = !run->isOpened;
    // Without an animator the flag has still changed, so IsOpened keeps alternating.
    if (!run->animator) return;
    run->animator->SetBool(parameter, true);
    StartRoutine(EndPulse(run->animator, parameter));
}

void ParkingActivator::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyUsed || !RuleLayers::IsPlayerVehicle(other)) return;
    // Set before the switch, so entries during the wait are ignored.
    run->isAlreadyUsed = true;
    if (parkingGate) parkingGate->SwitchParkingGateState();
    StartRoutine(ReArmLater(this));
}

void ParkingGate_HoldTillVehicleExitTrigger::Awake()
{
    run->anim = GetGameObject().GetComponent<Platform::Animator>();
    if (!run->anim) return;
    // The subscription is this component's own and goes with it.
    run->pauseMark = Platform::ScopedSubscription(run->anim->AnimationEvent(), [this](const std::string& name) {
        if (name == PauseEvent) PauseAnimator();
    });
}

void ParkingGate_HoldTillVehicleExitTrigger::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isEntered || !RuleLayers::IsPlayerVehicle(other)) return;
    run->isEntered = true;
}

void ParkingGate_HoldTillVehicleExitTrigger::OnTriggerExit(Platform::Collider& other)
{
    if (run->isExit || !RuleLayers::IsPlayerVehicle(other)) return;
    run->isExit = true;
    if (run->anim) run->anim->speed = 1.0f;
}

void ParkingGate_HoldTillVehicleExitTrigger::PauseAnimator()
{
    if (run->isEntered && run->anim) run->anim->speed = 0.0f;
}

void ParkingGate_HoldTillVehicleExitTrigger::UnPauseAnimator()
{
    if (run->isExit && run->anim) run->anim->speed = 1.0f;
}

} // namespace Rovanta
