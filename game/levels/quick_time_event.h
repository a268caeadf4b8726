// Quick-time events: scenery that starts to move, turn or animate when the vehicle reaches a point. A QuickTimeEvent
// with its own trigger starts on the vehicle's first entry (a collider on the layer "PlayerVehicle"); a
// QuickTimeActivator volume starts every event of its list, in order, on its first entry. A level restart re-arms
// the events; an activator only re-arms through ResetActivator.
//
//   // given: Platform::GameObject& bridge; Platform::GameObject& activator;
//   auto& lift = bridge.AddComponent<Rovanta::QTE_Move>();
//   lift.axisType = Rovanta::moveOnAxisType::Y_axis;
//   lift.distance = 4.0f;                       // m
//   lift.speed = 2.0f;                          // m/s
//   activator.AddComponent<Rovanta::QuickTimeActivator>().qtEvent = {&lift};
//   {"type": "Rovanta.QTE_Rotate", "rotateAxis": "Y_axis", "rotateSpeed": 2}
//
// QTE_Move moves in world space every physics step; with `moveInLocalAxis` its start and target are taken from the
// local position (as authored levels only use it on unparented objects, where both agree). QTE_Rotate turns by
// `rotateSpeed` degrees per physics step, not scaled by time. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/vector3.h"

namespace Platform {
class Animator;
}

namespace Rovanta {

enum class moveOnAxisType { X_axis = 0, Y_axis = 1, Z_axis = 2 };
enum class RotateAxis { X_axis = 0, Y_axis = 1, Z_axis = 2 };

class QuickTimeEvent : public Platform::Component {
public:
    bool CanPerformQTE() const { return run->canPerformQTE; }
    bool IsAlreadyVisited() const { return run->isAlreadyVisited; }
    // Sets whether the event runs; true also starts it.
    void SetPerformQTE(bool value);
    virtual void StartEvent() {}

protected:
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool canPerformQTE = false;
        bool isAlreadyVisited = false;
        Platform::ScopedSubscription restarting;
    };
    Platform::RuntimeState<Running> run;
};

class QTE_Animator final : public QuickTimeEvent {
public:
    Platform::Ref<Platform::Animator> animator;
    std::string boolFromIdle;
    bool animatorInIdle = false;

    // An idle animator gets its parameter `boolFromIdle`; any other is switched on.
    void StartEvent() override;
};

class QTE_Move final : public QuickTimeEvent {
public:
    moveOnAxisType axisType = moveOnAxisType::X_axis;
    bool moveInLocalAxis = false;
    float distance = 0.0f; // m along the axis
    float speed = 1.0f;    // m/s

    Platform::Vector3 TargetPoint() const { return run->targetPoint; }
    Platform::Vector3 StartingPos() const { return run->startingPos; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    struct Running {
        float step = 0.0f;
        Platform::Vector3 targetPoint{};
        Platform::Vector3 startingPos{};
    };
    Platform::RuntimeState<Running> run;
};

class QTE_Rotate final : public QuickTimeEvent {
public:
    RotateAxis rotateAxis = RotateAxis::Y_axis;
    float rotateSpeed = 1.0f; // degrees per physics step

protected:
    void FixedUpdate() override;
};

class QuickTimeActivator final : public Platform::Component {
public:
    std::vector<Platform::Ref<QuickTimeEvent>> qtEvent;

    bool IsAlreadyUsed() const { return run->isAlreadyUsed; }
    void ResetActivator() { run->isAlreadyUsed = false; }

protected:
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    struct Running {
        bool isAlreadyUsed = false;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
