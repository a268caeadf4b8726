/*
 * Simulates a four-wheeled car from one call per physics step. Move and Brake both end in Step,
 * which clamps the inputs, writes wheel torques, limits the body's speed and then derives revs,
 * gear, skid effects and the torque for the next step. That last value, currentTorque, closes a
 * loop: TractionControl adjusts it from wheel slip and the following ApplyDrive spends it. Missing
 * wheels, meshes, effects or body are skipped, so a partly built car still runs.
 */
#include "game/vehicle/car_controller.h"

#include <cfloat>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace Rovanta {

using Platform::Mathf::Clamp;
using Platform::Vector3;

namespace {
Platform::Ref<CarController> instance;
constexpr int FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3;
} // namespace

Platform::Ref<CarController> CarController::Instance() { return instance; }

void CarController::Awake()
{
    instance = this;
    run->rigidbody = GetComponent<Platform::Rigidbody>();
}

void CarController::Start()
{
    // Covers a car whose body sits on another object; it needs the front left wheel to be set
    // before Start.
    if (!run->rigidbody && wheelColliders[0]) run->rigidbody = wheelColliders[0]->AttachedRigidbody();
    if (run->rigidbody) run->rigidbody->SetCenterOfMass(settings.centreOfMassOffset);
    // Zero until this line runs, so a handbrake applied before Start has no torque.
    maxHandbrakeTorque = FLT_MAX;
    // With the defaults, 2500 - 0.5 × 2500 = 1250; TractionControl raises it from there while the
    // tyres grip. Traction control 0 starts at full torque, 1 starts at none.
    currentTorque = settings.fullTorqueOverAllWheels - settings.tractionControl * settings.fullTorqueOverAllWheels;
}

void CarController::Update()
{
    if (Platform::Input::GetKeyDown(Platform::KeyCode::U)) IncreaseGear();
}

void CarController::IncreaseGear()
{
    // Gears run from 0 to 4. A gear too high for the speed does not last: GearChanging takes one
    // off in each later step.
    if (gearNum < NoOfGears - 1) ++gearNum;
}

float CarController::CurrentSpeed() const
{
    return run->rigidbody ? run->rigidbody->Velocity().Magnitude() * MphPerMetrePerSecond : 0.0f;
}

bool CarController::IsDriven(int wheel) const
{
    switch (settings.carDriveType) {
    case CarDriveType::FrontWheelDrive: return wheel == FrontLeft || wheel == FrontRight;
    case CarDriveType::RearWheelDrive: return wheel == RearLeft || wheel == RearRight;
    case CarDriveType::FourWheelDrive: break;
    }
    return true;
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake)
{
    // Uses the wheel poses as they stand before this call's steering and torques.
    PlaceWheelMeshes();
    steering = Clamp(steering, -1.0f, 1.0f);
    steerAngle = steering * settings.maximumSteerAngle;
    for (int i : {FrontLeft, FrontRight}) {
        if (wheelColliders[i]) wheelColliders[i]->SetSteerAngle(steerAngle);
    }
    Step(accel, footbrake, handbrake, true);
}

// Skips SteerHelper, so oldRotation keeps the yaw of the last Move that updated it.
void CarController::Brake(float accel, float footbrake, float handbrake) { Step(accel, footbrake, handbrake, false); }

void CarController::Step(float accel, float footbrake, float handbrake, bool alwaysSetHandbrake)
{
    accel = accelInput = Clamp(accel, 0.0f, 1.0f);
    // Takes the negative half of the range: -0.6 brakes at 0.6 and a positive value not at all. A
    // caller can therefore pass one signed value as both accel and footbrake.
    footbrake = brakeInput = -Clamp(footbrake, -1.0f, 0.0f);
    handbrake = Clamp(handbrake, 0.0f, 1.0f);
    if (alwaysSetHandbrake) SteerHelper();
    ApplyDrive(accel, footbrake);
    CapSpeed();
    // Must follow ApplyDrive, which writes brake torque to the same wheels. In Move this value
    // replaces it at the rear, 0 without a handbrake; in Brake without a handbrake the rear wheels
    // keep what ApplyDrive wrote.
    if (handbrake > 0.0f || alwaysSetHandbrake) {
        // FLT_MAX × 1 holds the wheel; the wheel model treats a huge torque as a lock, never as inf − inf.
        const float torque = handbrake > 0.0f ? handbrake * maxHandbrakeTorque : 0.0f;
        for (int i : {RearLeft, RearRight}) {
            if (wheelColliders[i]) wheelColliders[i]->SetBrakeTorque(torque);
        }
    }
    // Uses the gear from before GearChanging, so a shift shows in the revs one step later.
    CalculateRevs();
    GearChanging();
    AddDownForce();
    CheckForWheelSpin();
    TractionControl();
}

void CarController::PlaceWheelMeshes()
{
    for (int i = 0; i < 4; ++i) {
        if (!wheelColliders[i] || !wheelMeshes[i]) continue;
        Vector3 position;
        Platform::Quaternion rotation;
        wheelColliders[i]->GetWorldPose(position, rotation);
        wheelMeshes[i]->GetTransform().SetPositionAndRotation(position, rotation);
    }
}

void CarController::SteerHelper()
{
    for (const auto& wheel : wheelColliders) {
        Platform::WheelHit hit;
        // A wheel in the air: the car is not steering through its tyres, so do not turn its velocity.
        if (!wheel || !wheel->GetGroundHit(hit) || hit.normal == Vector3::Zero()) return;
    }
    const float yaw = GetTransform().EulerAngles().y;
    // Leaves out jumps, such as yaw passing from 359 to 1 (a difference of 358) or a turn made
    // while this method was returning early. The yaw is stored either way, so the next step
    // compares afresh.
    if (run->rigidbody && std::abs(oldRotation - yaw) < 10.0f) {
        // A yaw change of 2 degrees at the default 0.644 turns the velocity by about 1.3 degrees,
        // which reduces sideways sliding.
        const float turn = (yaw - oldRotation) * settings.steerHelper;
        run->rigidbody->SetVelocity(Platform::Quaternion::AngleAxis(turn, Vector3::Up()) * run->rigidbody->Velocity());
    }
    oldRotation = yaw;
}

void CarController::ApplyDrive(float accel, float footbrake)
{
    const float shared = settings.carDriveType == CarDriveType::FourWheelDrive ? 4.0f : 2.0f;
    // Full throttle at 2500 N·m gives 625 to each of four driven wheels, or 1250 to each of two.
    const float thrust = accel * (currentTorque / shared);
    for (int i = 0; i < 4; ++i) {
        if (wheelColliders[i] && IsDriven(i)) wheelColliders[i]->SetMotorTorque(thrust);
    }
    // The same pedal brakes a car moving forward at over 5 mph and reverses it otherwise.
    const bool rollingForward =
        run->rigidbody && CurrentSpeed() > 5.0f && Vector3::Angle(GetTransform().Forward(), run->rigidbody->Velocity()) < 50.0f;
    for (const auto& wheel : wheelColliders) {
        if (!wheel) continue;
        if (rollingForward) {
            wheel->SetBrakeTorque(settings.brakeTorque * footbrake);
        } else if (footbrake > 0.0f) {
            // The brake is released first, or it would hold the wheel against the reverse torque.
            // That torque then replaces the thrust set above, on driven and undriven wheels alike.
            wheel->SetBrakeTorque(0.0f);
            wheel->SetMotorTorque(-settings.reverseTorque * footbrake);
        }
    }
}

void CarController::CapSpeed()
{
    if (!run->rigidbody) return;
    const float factor = settings.speedType == SpeedType::MPH ? MphPerMetrePerSecond : KphPerMetrePerSecond;
    const Vector3 velocity = run->rigidbody->Velocity();
    if (velocity.Magnitude() * factor > settings.topspeed) {
        // Shortens the velocity and keeps its direction: with a limit of 60 km/h, 20 m/s (72 km/h)
        // becomes 16.7 m/s.
        run->rigidbody->SetVelocity(velocity.Normalized() * (settings.topspeed / factor));
    }
}

void CarController::CalculateRevs()
{
    const float ratio = MaxSpeed() > 0.0f ? std::abs(CurrentSpeed() / MaxSpeed()) : 0.0f;
    const float f = 1.0f / NoOfGears;
    // Each gear covers a fifth of the speed range. Gear 2 spans 0.4 to 0.6, so a ratio of 0.5
    // gives a target of 0.5.
    const float target = Platform::Mathf::InverseLerp(f * gearNum, f * (gearNum + 1), ratio);
    gearFactor = Platform::Mathf::Lerp(gearFactor, target, Platform::Time::DeltaTime() * 5.0f);
    const float g = gearNum / static_cast<float>(NoOfGears);
    const float curve = 1.0f - (1.0f - g) * (1.0f - g);
    // In gear 2 with a boundary of 1, g = 0.4 and curve = 0.64, so revs run from 0.64 to 1; a
    // gearFactor of 0.5 gives 0.82.
    const float low = settings.revRangeBoundary * curve;
    const float high = g + settings.revRangeBoundary * (1.0f - g);
    revs = low * (1.0f - gearFactor) + high * gearFactor;
}

void CarController::GearChanging()
{
    const float ratio = MaxSpeed() > 0.0f ? std::abs(CurrentSpeed() / MaxSpeed()) : 0.0f;
    const float up = (gearNum + 1) / static_cast<float>(NoOfGears);
    const float down = gearNum / static_cast<float>(NoOfGears);
    // At most one gear changes per step: a ratio under `down` is also under `up`, so the next line
    // cannot undo this one.
    if (gearNum > 0 && ratio < down) --gearNum;
    if (ratio > up && gearNum < NoOfGears - 1) ++gearNum;
}

void CarController::AddDownForce()
{
    if (run->rigidbody) run->rigidbody->AddForce(-GetTransform().Up() * settings.downforce * run->rigidbody->Velocity().Magnitude());
}

bool CarController::AnySkidSoundPlaying() const
{
    for (const auto& effects : wheelEffects) {
        if (effects && effects->PlayingAudio()) return true;
    }
    return false;
}

void CarController::CheckForWheelSpin()
{
    skidding = false;
    for (int i = 0; i < 4; ++i) {
        if (!wheelColliders[i]) continue;
        Platform::WheelHit hit;
        wheelColliders[i]->GetGroundHit(hit); // no contact reads as zero slip
        const bool skids = std::abs(hit.forwardSlip) >= settings.slipLimit || std::abs(hit.sidewaysSlip) >= settings.slipLimit;
        skidding = skidding || skids;
        WheelEffects* effects = wheelEffects[i].Get();
        if (!effects) continue;
        if (skids) {
            effects->EmitTyreSmoke();
            // One skid sound at a time for the whole car. When the wheel playing it regains grip,
            // another wheel still skidding takes over.
            if (!AnySkidSoundPlaying()) effects->PlayAudio();
        } else {
            if (effects->PlayingAudio()) effects->StopAudio();
            effects->EndSkidTrail();
        }
    }
}

void CarController::TractionControl()
{
    for (int i = 0; i < 4; ++i) {
        if (!wheelColliders[i] || !IsDriven(i)) continue;
        Platform::WheelHit hit;
        wheelColliders[i]->GetGroundHit(hit);
        // Signed, unlike the skid test: wheels slipping backward do not cut torque. The change is
        // made per driven wheel, so four slipping wheels at 0.5 take off 20 in a step. The zero
        // test lets torque fall at most one decrement below zero before it rises again.
        if (hit.forwardSlip >= settings.slipLimit && currentTorque >= 0.0f) {
            currentTorque -= 10.0f * settings.tractionControl;
        } else {
            currentTorque += 10.0f * settings.tractionControl;
            if (currentTorque > settings.fullTorqueOverAllWheels) currentTorque = settings.fullTorqueOverAllWheels;
        }
    }
}

} // namespace Rovanta
