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

RearWheelDrive::RearWheelDrive(const RearWheelDrive& other) : Component(other), settings(other.settings), parts(other.parts) {}

void RearWheelDrive::Configure(const RearWheelDriveSettings& value)
{
    const std::vector<float> previous = settings.gearRatios;
    settings = value;
    if (settings.gearRatios.size() < 2) {
        Platform::EngineLog::Error("RearWheelDrive on '" + GetGameObject().Name() +
                                   "': gearRatios needs the reverse ratio and at least one forward gear; keeping the previous ratios");
        settings.gearRatios = previous;
    }
    // A trailer is never the player's vehicle, also when it became one at creation before it was configured.
    if (settings.isTrailer && instance.Get() == this) instance = dynamic_cast<RearWheelDrive*>(replacedInstance.Get());
}

void RearWheelDrive::SetParts(Parts value)
{
    parts = std::move(value);
    ApplyCentreOfMass();
}

void RearWheelDrive::ApplyCentreOfMass()
{
    if (!rig) rig = GetComponent<Platform::Rigidbody>();
    if (rig && parts.cog) rig->SetCenterOfMass(parts.cog->LocalPosition());
}

void RearWheelDrive::RemapReferences(const Platform::ObjectRemap& remap)
{
    remap(parts.wheelsParent);
    remap(parts.trailer);
    remap(parts.cog);
    remap(parts.wheelShape);
}

void RearWheelDrive::Awake()
{
    steerOn = steerLeft = false;
    isReverseGear = false;
    isDriving = false;
    canEvenDriving = true;
    currentGear = 0;
    if (!settings.isTrailer) {
        replacedInstance = instance;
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
    if (wheels.empty() && parts.wheelsParent) {
        for (Platform::WheelCollider* w : parts.wheelsParent->GetGameObject().GetComponentsInChildren<Platform::WheelCollider>()) {
            wheels.push_back(ColliderWheel::For(*w));
        }
    }
    if (wheels.empty()) Platform::EngineLog::Error("RearWheelDrive on '" + GetGameObject().Name() + "' has no wheels");
    wheelOrigianlStiffness.assign(wheels.size() * 2, 0.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        wheelOrigianlStiffness[2 * i] = wheels[i]->ForwardStiffness();
        wheelOrigianlStiffness[2 * i + 1] = wheels[i]->SidewaysStiffness();
    }
    if (parts.wheelShape) {
        for (const auto& wheel : wheels) {
            if (Platform::Transform* parent = wheel->VisualParent()) Platform::Instantiate(*parts.wheelShape, parent);
        }
    }
    Instanceinitialized().Invoke();
}

void RearWheelDrive::Update()
{
    const auto manager = InputManager::Instance();
    const Platform::Vector2 input = manager ? manager->Input() : Platform::Vector2{};
    acceleration = input.y;
    const float torqueMultiplier = boostMultiplier;
    if (rig) {
        if (IRestartButtonScreen* summary = VehicleScreens::SummaryScreen()) {
            summary->TurnOnOffRestartButton(rig->Velocity().Magnitude() < RestartButtonSpeed);
        }
    }
    StepBoost(Platform::Time::DeltaTime());
    DriveWheels(input.x, torqueMultiplier);
    ShiftGears();
}

void RearWheelDrive::StepBoost(float dt)
{
    if (isBoosted && smoothTimer < smoothDuration) {
        smoothTimer = Clamp(smoothTimer + dt, 0.0f, smoothDuration);
        boostMultiplier = 1.0f + (targetBoostMultiplier - 1.0f) * Clamp(smoothTimer / smoothDuration, 0.0f, 1.0f);
    }
    if (boostTimer > 0.0f) {
        boostTimer -= dt; // stays infinite for an open-ended boost
    } else if (isBoosted) {
        BoostOff();
    }
}

void RearWheelDrive::DriveWheels(float steering, float torqueMultiplier)
{
    const float bonus = isBoosted ? boostMultiplier * 0.1f : 0.0f;
    float rpmSum = 0.0f;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        VehicleWheel& wheel = *wheels[i];
        if (!settings.isTrailer && wheel.LocalPosition().z > 0.0f) wheel.SetSteerAngle(settings.maxAngle * steering);
        if (isDriving) {
            wheel.SetStiffness(wheelOrigianlStiffness[2 * i] + bonus, wheelOrigianlStiffness[2 * i + 1] + bonus);
            const float torque = settings.maxTorque * acceleration * torqueMultiplier;
            wheel.SetMotorTorque(isReverseGear ? -torque : torque);
            wheel.SetBrakeTorque(0.0f);
        } else {
            wheel.SetMotorTorque(0.0f);
            wheel.SetBrakeTorque(settings.maxBrakingTorque);
        }
        if (parts.wheelShape) wheel.PlaceVisual();
        rpmSum += wheel.Rpm();
    }
    const auto gear = static_cast<std::size_t>(currentGear);
    const float ratio = gear < settings.gearRatios.size() ? settings.gearRatios[gear] : 0.0f;
    engineRPM = std::abs(rpmSum) / 0.4f * ratio;
    if (engineRPM < settings.minRPM) engineRPM = settings.minRPM;
    if (isReverseGear && engineRPM > settings.maxRPM) engineRPM = settings.maxRPM;
}

void RearWheelDrive::ShiftGears()
{
    if (isReverseGear) {
        currentGear = 0;
        return;
    }
    const int top = static_cast<int>(settings.gearRatios.size()) - 1;
    if (engineRPM >= settings.maxRPM) {
        currentGear = Platform::Mathf::Clamp(currentGear + 1, 1, top);
    } else if (engineRPM <= settings.minRPM) {
        currentGear = Platform::Mathf::Clamp(currentGear - 1, 1, top);
    }
}

void RearWheelDrive::TellDrivingState()
{
    if (IDrivingHud* hud = VehicleScreens::Hud()) hud->SetSteeringWheelAlpha(isDriving);
    if (RearWheelDrive* trailer = parts.trailer ? parts.trailer->GetComponent<RearWheelDrive>() : nullptr) {
        trailer->SetIsDriving(isDriving);
    }
    if (auto lights = BrakeLight::Instance()) lights->TurnOnLights(!isDriving);
}

void RearWheelDrive::StartDriving()
{
    isDriving = canEvenDriving;
    TellDrivingState();
}

void RearWheelDrive::StopDriving()
{
    isDriving = false;
    TellDrivingState();
}

void RearWheelDrive::Boost(float multiplier, float smoothTime, float boostTime)
{
    smoothTimer = 0.0f;
    targetBoostMultiplier = Platform::Mathf::Max(multiplier, 1.0f);
    smoothDuration = smoothTime;
    if (!(smoothTime > 0.0f)) {
        boostMultiplier = targetBoostMultiplier;
        smoothDuration = 0.0f;
    }
    boostTimer = boostTime > 0.0f ? boostTime : std::numeric_limits<float>::infinity();
    isBoosted = true;
    boostStateChanged.Invoke(true);
}

void RearWheelDrive::BoostOff()
{
    boostMultiplier = 1.0f;
    targetBoostMultiplier = 1.0f;
    boostTimer = 0.0f;
    smoothTimer = 0.0f;
    smoothDuration = 0.0f;
    isBoosted = false;
    boostStateChanged.Invoke(false);
}

void RearWheelDrive::SteerLeft(bool left)
{
    steerLeft = left;
    steerOn = true;
}

} // namespace Rovanta
