/*
 * Applies the player's stored boost choice to each vehicle that becomes ready, and shows the boost
 * button only in the playground. Start reads the setting and then waits hidden for the vehicle
 * event, which decides visibility and boost together. A pointer release flips the same boostState,
 * passes it through SetState to the vehicle and writes it back.
 */
#include "game/settings/boost_switch.h"

#include "game/levels/level_loader.h"
#include "game/settings/sound_manager.h"
#include "game/vehicle/car_ai_control.h"
#include "game/vehicle/rear_wheel_drive.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<BoostSwitch> BoostSwitch::instance;

void BoostSwitch::Awake() { instance = this; }

void BoostSwitch::Start()
{
    // Exactly 1 counts as on, so a missing key, which reads as 0, leaves the boost off.
    boostState = Platform::StoredSettings::Current()->GetInt(StoredKey, 0) == 1;
    run->vehicleReady = Platform::ScopedSubscription(RearWheelDrive::Instanceinitialized(), [this] { OnVehicleReady(); });
    GetGameObject().SetActive(false);
}

void BoostSwitch::OnVehicleReady()
{
    const auto loader = LevelLoader::instance;
    const bool playground = loader && loader->actualLevel == SceneryName(Scenery::playground);
    GetGameObject().SetActive(playground);
    // Passes off outside the playground without touching boostState, so the stored choice survives
    // for the next playground vehicle.
    SetState(playground && boostState);
}

void BoostSwitch::SetState(bool on, float boostLvl)
{
    if (buttonImage) buttonImage->sprite = on ? onState : offState;
    // A pointer release after the vehicle went with its scene still keeps the choice; only the boost has no target.
    const auto vehicle = RearWheelDrive::Instance();
    if (!vehicle) return;
    if (on) vehicle->Boost(boostLvl, BoostRamp, boostTime);
    else vehicle->BoostOff();
}

void BoostSwitch::OnPointerUp(const Platform::PointerEventData&)
{
    boostState = !boostState;
    SetState(boostState);
    if (auto sounds = SoundManager::instance) sounds->ButtonClick();
    Platform::StoredSettings::Current()->SetInt(StoredKey, boostState ? 1 : 0);
    ButtonClicked()();
}

void SwitchBasedOnDriving::Start()
{
    auto car = CarAIControl::Instance();
    if (!car) return;
    run->driving = Platform::ScopedSubscription(car->DrivingSwitched(), [this](bool driving) {
        if (braking) braking->SetActive(!driving);
        if (notBraking) notBraking->SetActive(driving);
    });
}

} // namespace Rovanta
