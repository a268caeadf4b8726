/*
 * Steers and paces a car toward its target once per physics step. FixedUpdate turns Caution into a
 * desired speed, picks a sideways offset for the aim point, and converts both into throttle and
 * steering for the CarController. OnCollisionStay does not drive the car itself: it leaves a
 * deadline, a slowdown and an offset in `run`, which later steps use until the deadline passes.
 * Awake must have found the controller, or the steps do nothing.
 */
#include "game/vehicle/car_ai_control.h"

#include <cmath>
#include <random>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collision.h"

namespace Rovanta {

using Platform::Mathf::Clamp;
using Platform::Vector3;

namespace {

Platform::Ref<CarAIControl> instance;

} // namespace

Platform::Ref<CarAIControl> CarAIControl::Instance() { return instance; }

float CarAIControl::DrawSeed()
{
    // All cars share one generator, seeded on the first call, so each draws its own number and
    // they do not wander in step.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 100.0f)(generator);
}

void CarAIControl::Awake()
{
    instance = this;
    run->carController = GetComponent<CarController>();
    run->body = GetComponent<Platform::Rigidbody>();
}

void CarAIControl::SetTarget(Platform::Ref<Platform::Transform> value)
{
    target = std::move(value);
    run->driving = true;
}

void CarAIControl::SwitchDriving()
{
    if (!run->canBeEvenSwitched) return;
    run->driving = !run->driving;
    run->drivingSwitched.Invoke(run->driving);
}

void CarAIControl::ForceBraking()
{
    run->driving = false;
    // The lock is set before the event is raised, so a handler that calls SwitchDriving gets no
    // change.
    run->canBeEvenSwitched = false;
    run->drivingSwitched.Invoke(false);
}

// Returns 0 for full speed up to 1 for full caution. It uses `target` unchecked, so the caller
// must have made sure there is one.
float CarAIControl::Caution(Vector3 reference) const
{
    const float spin = run->body ? run->body->AngularVelocity().Magnitude() * settings.cautiousAngularVelocityFactor : 0.0f;
    switch (settings.brakeCondition) {
    case BrakeCondition::NeverBrake: return 0.0f;
    case BrakeCondition::TargetDirectionDifference: {
        if (settings.cautiousMaxAngle == 0.0f) return 0.0f;
        const float corner = Vector3::Angle(target->Forward(), reference);
        // The larger of spin and corner counts, not their sum. By default a spin of 0.5 rad/s
        // makes 15 degrees; with a corner of 25 the result is 25 / 50 = 0.5.
        return Clamp(Platform::Mathf::Max(spin, corner) / settings.cautiousMaxAngle, 0.0f, 1.0f);
    }
    case BrakeCondition::TargetDistance: {
        const float distance = Vector3::Distance(target->Position(), GetTransform().Position());
        // Runs from 0 at the maximum distance to 1 at the target: with 100 m, a car 25 m away gets
        // 0.75. A maximum of 0 would divide by zero, so it turns this part off.
        const float near = settings.cautiousMaxDistance != 0.0f
                               ? Clamp((distance - settings.cautiousMaxDistance) / (0.0f - settings.cautiousMaxDistance), 0.0f, 1.0f)
                               : 0.0f;
        const float spinning = settings.cautiousMaxAngle != 0.0f ? Clamp(spin / settings.cautiousMaxAngle, 0.0f, 1.0f) : 0.0f;
        return Platform::Mathf::Max(near, spinning);
    }
    }
    return 0.0f;
}

void CarAIControl::FixedUpdate()
{
    CarController* car = run->carController.Get();
    if (!car) return;
    // Without a target there is nowhere to drive: the car stands as if switched off.
    if (!run->driving || !target) {
        car->Brake(0.0f, -1.0f, 1.0f);
        return;
    }
    const Vector3 velocity = run->body ? run->body->Velocity() : Vector3::Zero();
    const Vector3 reference = velocity.Magnitude() > car->MaxSpeed() * 0.1f ? velocity : GetTransform().Forward();
    const float maxSpeed = car->MaxSpeed();
    // Blends from top speed down to the cautious share of it. With a top speed of 50, a factor of
    // 0.05 and caution 0.5, this gives 50 + 0.5 * (2.5 - 50) = 26.25.
    float desired = maxSpeed + Caution(reference) * (maxSpeed * settings.cautiousSpeedFactor - maxSpeed);

    const float time = Platform::Time::GetTime();
    float offset;
    if (time < run->avoidOtherCarTime) {
        desired *= run->avoidOtherCarSlowdown;
        offset = run->avoidPathOffset;
    } else {
        // Noise of 0 to 1 is stretched to -1 to 1, so that the car wanders to both sides: 0.75
        // with a distance of 3 m gives 1.5 m to the target's right.
        offset = (Platform::Mathf::PerlinNoise(time * settings.lateralWanderSpeed, run->randomPerlin) * 2.0f - 1.0f) *
                 settings.lateralWanderDistance;
    }
    run->desiredSpeed = desired;
    const Vector3 aim = target->Position() + target->Right() * offset;

    const float speed = car->CurrentSpeed();
    // By default the car brakes far harder than it accelerates: 10 mph too slow gives 0.4
    // throttle, while 1 mph too fast already gives -1.
    const float sensitivity = desired < speed ? settings.brakeSensitivity : settings.accelSensitivity;
    const float wander = (1.0f - settings.accelWanderAmount) +
                         Platform::Mathf::PerlinNoise(time * settings.accelWanderSpeed, run->randomPerlin) * settings.accelWanderAmount;
    const float accel = Clamp((desired - speed) * sensitivity, -1.0f, 1.0f) * wander;

    const Vector3 local = GetTransform().InverseTransformPoint(aim);
    // In the car's own space, an aim point to the right gives a positive angle. By default 10
    // degrees steers 0.5, and 20 or more gives full lock.
    float steer = Clamp(std::atan2(local.x, local.z) * Platform::Mathf::Rad2Deg * settings.steerSensitivity, -1.0f, 1.0f);
    if (speed < 0.0f) steer = -steer;

    if (car->GetActualGear() > 0) {
        car->Move(steer, accel, accel, 0.0f);
    } else {
        car->Move(steer, 1.0f, 0.0f, 0.0f); // pulling away: full throttle, no brake
    }
}

void CarAIControl::OnCollisionStay(const Platform::Collision& collision)
{
    Platform::Rigidbody* other = collision.GetRigidbody();
    if (!other || !other->GetComponent<CarAIControl>()) return;
    // Each step of contact renews the deadline, so the second counts from the last touch.
    run->avoidOtherCarTime = Platform::Time::GetTime() + 1.0f;
    const Vector3 local = GetTransform().InverseTransformPoint(other->GetTransform().Position());
    const float angle = std::atan2(local.x, local.z) * Platform::Mathf::Rad2Deg;
    // Only a car that has the other one in front slows to half; the one being pushed from behind
    // keeps its speed, so the two separate.
    run->avoidOtherCarSlowdown = std::abs(angle) < 90.0f ? 0.5f : 1.0f;
    // The offset goes to the side away from the other car: one on the left gives a positive
    // offset, toward the target's right.
    run->avoidPathOffset = settings.lateralWanderDistance * (angle < 0.0f ? 1.0f : -1.0f);
}

} // namespace Rovanta
