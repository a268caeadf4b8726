/*
 * Turns the player's input into steer angles, motor torque and brake torque on a set of wheels,
 * and derives an engine figure and a gear from their spin. Awake claims the shared instance, Start
 * gathers the wheels and their original stiffness, and Update then runs boost, wheels and gears in
 * that order. Calls from outside change running state that the next Update applies. StartDriving
 * and StopDriving also pass the driving state on to the HUD, the trailer and the brake lights.
 */
#include "game/vehicle/rear_wheel_drive.h"

#include <cmath>
#include <limits>

#include "game/input/input_manager.h"
#include "game/vehicle/brake_light.h"
#include "game/vehicle/vehicle_screens.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/log/engine_log.h"
#include "platform/math/mathf.h"

namespace Rovanta {

using Platform::Mathf::Clamp;

namespace {
Platform::Ref<RearWheelDrive> instance;
}

Platform::Ref<RearWheelDrive> RearWheelDrive::Instance() { return instance; }

Platform::Event<>& RearWheelDrive::Instanceinitialized()
{
    static Platform::Event<> event;
    return event;
}

void RearWheelDrive::Configure(const RearWheelDriveSettings& value)
{
    // Copied before the assignment overwrites it, so that refused ratios can be put back while the
    // other new settings still apply.
    const std::vector<float> previous = settings.gearRatios;
    settings = value;
    if (settings.gearRatios.size() < 2) {
        Platform::EngineLog::Error("RearWheelDrive on '" + GetGameObject().Name() +
                                   "': gearRatios needs the reverse ratio and at least one forward gear; keeping the previous ratios");
        settings.gearRatios = previous;
    }
    // A trailer is never the player's vehicle, also when it became one at creation before it was configured.
    if (settings.isTrailer && instance.Get() == this) instance = dynamic_cast<RearWheelDrive*>(run->replacedInstance.Get());
}

void RearWheelDrive::SetParts(Parts value)
{
    parts = std::move(value);
    ApplyCentreOfMass();
}

void RearWheelDrive::ApplyCentreOfMass()
{
    // Awake and SetParts both come through here, so the centre of mass is placed whichever of the
    // body and the cog arrives first.
    if (!run->rig) run->rig = GetComponent<Platform::Rigidbody>();
    if (run->rig && parts.cog) run->rig->SetCenterOfMass(parts.cog->LocalPosition());
}

void RearWheelDrive::Awake()
{
    run->steerOn = run->steerLeft = false;
    run->isReverseGear = false;
    run->isDriving = false;
    run->canEvenDriving = true;
    run->currentGear = 0;
    if (!settings.isTrailer) {
        // Remembered before it is overwritten: Configure hands the instance back to this vehicle
        // if the new one turns out to be a trailer.
        run->replacedInstance = instance;
        instance = this;
    }
    ApplyCentreOfMass();
}

void RearWheelDrive::Start()
{
    // Content sets the settings without Configure; hold its ratios to the same rule.
    if (settings.gearRatios.size() < 2) {
        Platform::EngineLog::Error("RearWheelDrive on '" + GetGameObject().Name() +
                                   "': gearRatios needs the reverse ratio and at least one forward gear; using the default ratios");
        settings.gearRatios = RearWheelDriveSettings{}.gearRatios;
    }
    // Wheels given through SetWheels take precedence; the colliders are searched only when there
    // are none.
    if (run->wheels.empty() && parts.wheelsParent) {
        for (Platform::WheelCollider* w : parts.wheelsParent->GetGameObject().GetComponentsInChildren<Platform::WheelCollider>()) {
            run->wheels.push_back(ColliderWheel::For(*w));
        }
    }
    if (run->wheels.empty()) Platform::EngineLog::Error("RearWheelDrive on '" + GetGameObject().Name() + "' has no wheels");
    // Two entries per wheel, forward at 2i and sideways at 2i + 1. They are taken before any boost
    // bonus, so that DriveWheels can add the bonus to the original each frame without it piling
    // up.
    run->wheelOrigianlStiffness.assign(run->wheels.size() * 2, 0.0f);
    for (std::size_t i = 0; i < run->wheels.size(); ++i) {
        run->wheelOrigianlStiffness[2 * i] = run->wheels[i]->ForwardStiffness();
        run->wheelOrigianlStiffness[2 * i + 1] = run->wheels[i]->SidewaysStiffness();
    }
    if (parts.wheelShape) {
        for (const auto& wheel : run->wheels) {
            if (Platform::Transform* parent = wheel->VisualParent()) Platform::Instantiate(*parts.wheelShape, parent);
        }
    }
    Instanceinitialized().Invoke();
}

void RearWheelDrive::Update()
{
    const auto manager = InputManager::Instance();
    const Platform::Vector2 input = manager ? manager->Input() : Platform::Vector2{};
    run->acceleration = input.y;
    const float torqueMultiplier = run->boostMultiplier;
    if (run->rig) {
        if (IRestartButtonScreen* summary = VehicleScreens::SummaryScreen()) {
            summary->TurnOnOffRestartButton(run->rig->Velocity().Magnitude() < RestartButtonSpeed);
        }
    }
    StepBoost(Platform::Time::DeltaTime());
    DriveWheels(input.x, torqueMultiplier);
    ShiftGears();
}

void RearWheelDrive::StepBoost(float dt)
{
    // An instant boost has a duration of 0 and fails this test, which also keeps the division
    // below from dividing by zero. A target of 3 over 1 s gives 1.5 after 0.25 s.
    if (run->isBoosted && run->smoothTimer < run->smoothDuration) {
        run->smoothTimer = Clamp(run->smoothTimer + dt, 0.0f, run->smoothDuration);
        run->boostMultiplier = 1.0f + (run->targetBoostMultiplier - 1.0f) * Clamp(run->smoothTimer / run->smoothDuration, 0.0f, 1.0f);
    }
    // The timer is tested before it is reduced, so the boost ends on the frame after it runs out:
    // 2 s in steps of 0.25 s reaches zero in the eighth frame and ends in the ninth.
    if (run->boostTimer > 0.0f) {
        run->boostTimer -= dt; // stays infinite for an open-ended boost
    } else if (run->isBoosted) {
        BoostOff();
    }
}

void RearWheelDrive::DriveWheels(float steering, float torqueMultiplier)
{
    // A multiplier of 3 adds 0.3 to both stiffness values. Without a boost the bonus is 0, which
    // writes the originals back.
    const float bonus = run->isBoosted ? run->boostMultiplier * 0.1f : 0.0f;
    float rpmSum = 0.0f;
    for (std::size_t i = 0; i < run->wheels.size(); ++i) {
        VehicleWheel& wheel = *run->wheels[i];
        if (!settings.isTrailer && wheel.LocalPosition().z > 0.0f) wheel.SetSteerAngle(settings.maxAngle * steering);
        if (run->isDriving) {
            wheel.SetStiffness(run->wheelOrigianlStiffness[2 * i] + bonus, run->wheelOrigianlStiffness[2 * i + 1] + bonus);
            const float torque = settings.maxTorque * run->acceleration * torqueMultiplier;
            wheel.SetMotorTorque(run->isReverseGear ? -torque : torque);
            wheel.SetBrakeTorque(0.0f);
        } else {
            wheel.SetMotorTorque(0.0f);
            wheel.SetBrakeTorque(settings.maxBrakingTorque);
        }
        if (parts.wheelShape) wheel.PlaceVisual();
        rpmSum += wheel.Rpm();
    }
    // Configure may bring a shorter list while the car runs, leaving the gear past its end. The
    // ratio of 0 then yields the minimum figure, and ShiftGears brings the gear back into range.
    const auto gear = static_cast<std::size_t>(run->currentGear);
    const float ratio = gear < settings.gearRatios.size() ? settings.gearRatios[gear] : 0.0f;
    // Four wheels at 200 rpm in a gear of ratio 4 give 800 / 0.4 × 4 = 8000.
    run->engineRPM = std::abs(rpmSum) / 0.4f * ratio;
    if (run->engineRPM < settings.minRPM) run->engineRPM = settings.minRPM;
    if (run->isReverseGear && run->engineRPM > settings.maxRPM) run->engineRPM = settings.maxRPM;
}

// Runs after the figure is taken, so a new gear's ratio first counts in the next frame. The lower
// bound of 1 keeps forward shifts out of index 0, the reverse ratio.
void RearWheelDrive::ShiftGears()
{
    if (run->isReverseGear) {
        run->currentGear = 0;
        return;
    }
    const int top = static_cast<int>(settings.gearRatios.size()) - 1;
    if (run->engineRPM >= settings.maxRPM) {
        run->currentGear = Platform::Mathf::Clamp(run->currentGear + 1, 1, top);
    } else if (run->engineRPM <= settings.minRPM) {
        run->currentGear = Platform::Mathf::Clamp(run->currentGear - 1, 1, top);
    }
}

// Tells whichever listeners are present. The trailer gets the plain setter, so it does not notify
// the HUD and the lights a second time.
void RearWheelDrive::TellDrivingState()
{
    if (IDrivingHud* hud = VehicleScreens::Hud()) hud->SetSteeringWheelAlpha(run->isDriving);
    if (RearWheelDrive* trailer = parts.trailer ? parts.trailer->GetComponent<RearWheelDrive>() : nullptr) {
        trailer->SetIsDriving(run->isDriving);
    }
    if (auto lights = BrakeLight::Instance()) lights->TurnOnLights(!run->isDriving);
}

void RearWheelDrive::StartDriving()
{
    // A locked car is set to stopped here even if it was driving, and the listeners are told
    // either way.
    run->isDriving = run->canEvenDriving;
    TellDrivingState();
}

void RearWheelDrive::StopDriving()
{
    run->isDriving = false;
    TellDrivingState();
}

// With a ramp the multiplier keeps its old value until the next StepBoost, which computes it
// afresh from 1.
void RearWheelDrive::Boost(float multiplier, float smoothTime, float boostTime)
{
    run->smoothTimer = 0.0f;
    run->targetBoostMultiplier = Platform::Mathf::Max(multiplier, 1.0f);
    run->smoothDuration = smoothTime;
    // Written as a negation so that NaN also counts as no ramp.
    if (!(smoothTime > 0.0f)) {
        run->boostMultiplier = run->targetBoostMultiplier;
        run->smoothDuration = 0.0f;
    }
    run->boostTimer = boostTime > 0.0f ? boostTime : std::numeric_limits<float>::infinity();
    run->isBoosted = true;
    // Raised last, so that a handler finds the new boost complete and may end it at once.
    run->boostStateChanged.Invoke(true);
}

void RearWheelDrive::BoostOff()
{
    // Everything is reset before the event, so a boost started by a handler is not wiped out by
    // this call.
    run->boostMultiplier = 1.0f;
    run->targetBoostMultiplier = 1.0f;
    run->boostTimer = 0.0f;
    run->smoothTimer = 0.0f;
    run->smoothDuration = 0.0f;
    run->isBoosted = false;
    run->boostStateChanged.Invoke(false);
}

// Records the side and marks the request active. StopSteer clears only that mark, so the last side
// stays readable.
void RearWheelDrive::SteerLeft(bool left)
{
    run->steerLeft = left;
    run->steerOn = true;
}

} // namespace Rovanta
