/*
 * Three independent components that look up what they work with once, in Start, and keep it in
 * their runtime state. The lights then change only on the driving event, while the flare and the
 * brush are written each frame.
 */
#include "game/vehicle/vehicle_brake_lights.h"

#include "game/vehicle/car_ai_control.h"
#include "platform/engine/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace Rovanta {

void VehicleBrakeLights::Start()
{
    auto car = CarAIControl::Instance();
    if (!car) return;
    run->driving = Platform::ScopedSubscription(car->DrivingSwitched(), [this](bool driving) {
        for (auto& light : brakeLights) {
            if (light) light->intensity = driving ? lightsDisable : lightsActive;
        }
    });
}

void FlareBrightnessDistance::Start()
{
    run->flare = GetComponent<Platform::LensFlare>();
    if (run->flare) run->startBrightness = run->flare->brightness;
}

void FlareBrightnessDistance::Update()
{
    if (run->flare) run->flare->brightness = run->startBrightness;
}

void SweepingBrush::Start() { run->rb = GetGameObject().GetComponentInParent<Platform::Rigidbody>(); }

void SweepingBrush::Update()
{
    float f = 1.0f;
    if (isVelocityRelative) {
        const float speed2 = run->rb ? run->rb->Velocity().SqrMagnitude() : 0.0f;
        // The limit is a squared speed: with 8, a speed of 2 m/s gives 4 / 8, half the sweeping
        // speed. A limit of zero or less gives full speed and avoids the division.
        f = maxVelocityRelation > 0.0f ? Platform::Mathf::Clamp(speed2 / maxVelocityRelation, 0.0f, 1.0f) : 1.0f;
    }
    const float degrees = f * Platform::Time::DeltaTime() * sweepingSpeed * static_cast<float>(sweepingDirection);
    auto& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Platform::Quaternion::AngleAxis(degrees, Platform::Vector3::Up()));
}

} // namespace Rovanta
