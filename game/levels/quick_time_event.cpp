/*
 * An event runs while canPerformQTE is true, which its own trigger or an activator's call to
 * SetPerformQTE brings about. Both ways also call StartEvent, which the animator event overrides;
 * the moving and turning events check the flag in FixedUpdate instead. The loader's restart signal
 * clears both flags, which stops a motion where it is and lets the event's own trigger fire again.
 */
#include "game/levels/quick_time_event.h"

#include "game/levels/collider_detection.h"
#include "game/levels/level_loader.h"
#include "platform/engine/time.h"
#include "platform/graphics/animator.h"
#include "platform/math/quaternion.h"

namespace Rovanta {

namespace {

Platform::Vector3 Axis(int axis)
{
    return axis == 0 ? Platform::Vector3{1, 0, 0} : axis == 1 ? Platform::Vector3{0, 1, 0} : Platform::Vector3{0, 0, 1};
}

} // namespace

void QuickTimeEvent::Start()
{
    run->canPerformQTE = false;
    run->isAlreadyVisited = false;
    // Without a loader the event still works, but its own trigger then fires only once.
    if (auto loader = LevelLoader::instance) {
        // The subscription is this component's own and goes with it.
        run->restarting = Platform::ScopedSubscription(loader->OnLevelRestarting, [this] {
            run->canPerformQTE = false;
            run->isAlreadyVisited = false;
        });
    }
}

void QuickTimeEvent::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyVisited || !RuleLayers::IsPlayerVehicle(other)) return;
    run->isAlreadyVisited = true;
    run->canPerformQTE = true;
    StartEvent();
}

void QuickTimeEvent::SetPerformQTE(bool value)
{
    run->canPerformQTE = value;
    if (value) StartEvent();
}

void QTE_Animator::StartEvent()
{
    if (!animator) return;
    if (animatorInIdle) animator->SetBool(boolFromIdle, true);
    else animator->SetEnabled(true);
}

void QTE_Move::Awake()
{
    const Platform::Transform& transform = GetTransform();
    run->startingPos = moveInLocalAxis ? transform.LocalPosition() : transform.Position();
    // Fixed once at wake-up: a start at z 20 with distance 10 on Z_axis gives z 30.
    run->targetPoint = run->startingPos + Axis(static_cast<int>(axisType)) * distance;
}

void QTE_Move::FixedUpdate()
{
    if (!CanPerformQTE()) return;
    run->step = speed * Platform::Time::FixedDeltaTime();
    Platform::Transform& transform = GetTransform();
    // MoveTowards does not pass the target, so further steps leave the object there.
    transform.SetPosition(Platform::Vector3::MoveTowards(transform.Position(), run->targetPoint, run->step));
}

void QTE_Rotate::FixedUpdate()
{
    if (!CanPerformQTE()) return;
    Platform::Transform& transform = GetTransform();
    const Platform::Quaternion turn = Platform::Quaternion::AngleAxis(rotateSpeed, Axis(static_cast<int>(rotateAxis)));
    // Multiplying on the right turns the object about its own axis, whatever its present rotation.
    transform.SetLocalRotation(transform.LocalRotation() * turn);
}

void QuickTimeActivator::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyUsed || !RuleLayers::IsPlayerVehicle(other)) return;
    run->isAlreadyUsed = true;
    for (auto& event : qtEvent) {
        // isAlreadyVisited stays as it was, so the event's own trigger can still fire later.
        if (event) event->SetPerformQTE(true);
    }
}

} // namespace Rovanta
