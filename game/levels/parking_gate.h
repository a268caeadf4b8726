// Parking gates: ParkingGate opens and closes the gate's animation (a half-second pulse of the animator's boolean
// "Opening" or "Closing"); a ParkingActivator volume switches it when the vehicle drives in, at most once every five
// seconds of real time; ParkingGate_HoldTillVehicleExitTrigger holds an animated gate at its pause mark while the
// vehicle is under it. The vehicle is recognised by its collider's layer "PlayerVehicle". The last gate created is
// `ParkingGate::instance`.
//
//   // given: Platform::GameObject& gate; Platform::GameObject& activator;
//   gate.AddComponent<Platform::Animator>();
//   auto& parking = gate.AddComponent<Rovanta::ParkingGate>();
//   activator.AddComponent<Rovanta::ParkingActivator>().parkingGate = &parking;
//   {"type": "Rovanta.ParkingActivator", "parkingGate": "Level/Gate"}
//
// The hold trigger listens for the animation event "PauseAnimator" of its own animator. Main thread only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"

namespace Platform {
class Animator;
}

namespace Rovanta {

class ParkingGate final : public Platform::Component {
public:
    static constexpr const char* OpeningParameter = "Opening";
    static constexpr const char* ClosingParameter = "Closing";
    static constexpr float PulseSeconds = 0.5f; // real time
    static Platform::Ref<ParkingGate> instance;

    bool IsOpened() const { return run->isOpened; }
    // An open gate closes, a closed one opens.
    void SwitchParkingGateState();

protected:
    void Awake() override;

private:
    struct Running {
        bool isOpened = false;
        Platform::Ref<Platform::Animator> animator;
    };
    Platform::RuntimeState<Running> run;
};

class ParkingActivator final : public Platform::Component {
public:
    static constexpr float ReArmSeconds = 5.0f; // real time
    Platform::Ref<ParkingGate> parkingGate;

    bool IsAlreadyUsed() const { return run->isAlreadyUsed; }

protected:
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    friend Platform::Routine ReArmLater(Platform::Ref<ParkingActivator> activator);
    struct Running {
        bool isAlreadyUsed = false;
    };
    Platform::RuntimeState<Running> run;
};

class ParkingGate_HoldTillVehicleExitTrigger final : public Platform::Component {
public:
    static constexpr const char* PauseEvent = "PauseAnimator";

    bool IsEntered() const { return run->isEntered; }
    bool IsExit() const { return run->isExit; }
    // Holds the animation while the vehicle has come in; called at the animation's pause mark.
    void PauseAnimator();
    // Lets the animation go on once the vehicle has left.
    void UnPauseAnimator();

protected:
    void Awake() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    struct Running {
        bool isEntered = false;
        bool isExit = false;
        Platform::Ref<Platform::Animator> anim;
        Platform::ScopedSubscription pauseMark;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
