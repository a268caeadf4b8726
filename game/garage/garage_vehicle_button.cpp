#include "game/garage/garage_vehicle_button.h"

#include <string>

#include "game/economy/store_fast.h"
#include "game/garage/garage.h"
#include "game/settings/sound_manager.h"
#include "platform/log/engine_log.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

namespace {

void Play(SoundManager::Source SoundManager::*sound)
{
    if (auto sounds = SoundManager::instance) sounds->PlayOnce(sounds.Get()->*sound);
}

} // namespace

void SetIconPicture(IconImage& icon, const Sprite& sprite)
{
    icon.sprite = sprite;
    if (auto* image = icon.GetGameObject().GetComponent<Platform::UI::Image>()) image->sprite = sprite.name;
}

void GarageVehicleButton::Awake()
{
    if (auto notice = notEnoughCoins) notice->SetActive(false);
}

// A button of a hidden row starts only when the row is shown, after changes it could not follow.
void GarageVehicleButton::Start()
{
    if (auto wallet = StoreFast::instance) {
        ColourPrice(wallet->coins);
        // Held by this component's own runtime state: gone with it.
        run->coinsChanged = Platform::ScopedSubscription(wallet->CoinsAmountChanged,
                                                         [this](int, int after) { ColourPrice(after); });
    }
}

// Routines stop with a deactivated or destroyed button: a notice it showed must not stay up for good.
void GarageVehicleButton::OnDisable()
{
    if (run->noticeShown) HideNotice();
}

void GarageVehicleButton::OnDestroy() { run->coinsChanged.Reset(); }

Garage* GarageVehicleButton::Owner() const
{
    if (auto garage = run->garage) return garage.Get();
    return Garage::instance.Get();
}

void GarageVehicleButton::SetVehicle(const Vehicle& veh)
{
    vehicle = veh;
    if (auto icon = vehicleIcon) {
        SetIconPicture(*icon, veh.vehicleIcon);
        icon->SetNativeSize();
    }
    if (auto price = vehiclePrice) price->text = std::to_string(veh.price);
    auto wallet = StoreFast::instance;
    ColourPrice(wallet ? wallet->coins : 0);
    camFollower = veh.vehicleCamera ? veh.vehicleCamera->Root().GetComponent<CameraFollower>() : nullptr;
    if (auto video = videoIcon) video->SetActive(veh.canBeBoughtByVideo);
}

void GarageVehicleButton::ColourPrice(int balance)
{
    if (auto price = vehiclePrice) price->color = balance >= vehicle.price ? AffordableColor() : TooExpensiveColor();
}

void GarageVehicleButton::SetLocked(bool locked)
{
    if (auto dimmer = dimmerLocked) dimmer->SetActive(locked);
}

void GarageVehicleButton::SetSelected(bool selected)
{
    isSelected = selected;
    if (auto background = selectedBackground) background->GetGameObject().SetActive(selected);
}

void GarageVehicleButton::SelectSpecificVehicle()
{
    Play(&SoundManager::buttonClick);
    if (auto* garage = Owner()) garage->SelectButton(*this);
}

void GarageVehicleButton::TryToBuyVehicle()
{
    Play(&SoundManager::buttonClick);
    auto wallet = StoreFast::instance;
    if (!wallet || !wallet->CanBeBoughtByCoins(vehicle.price)) {
        Platform::EngineLog::Info("Garage: '" + vehicle.vehicleID + "' costs " + std::to_string(vehicle.price) +
                                  " coins, more than the wallet holds");
        Play(&SoundManager::buttonFail);
        ShowNotEnoughCoins();
        return;
    }
    // The ownership is set right before the coins go, so that the wallet's save writes the payment and the vehicle in
    // one transaction: a kill never leaves the coins spent and the vehicle not owned. Nothing runs in between but
    // the wallet's change handlers, which only redraw prices; the rows' rebuild and the vehicle's swap come after
    // the payment, so nothing can show the vehicle owned and unpaid.
    auto* garage = Owner();
    if (garage) garage->MarkOwned(vehicle);
    wallet->DecreaseCoins(vehicle.price);
    const Vehicle bought = vehicle; // the rebuild replaces this button
    Platform::EngineLog::Info("Garage: bought '" + bought.vehicleID + "' for " + std::to_string(bought.price) + " coins");
    if (garage) garage->UnlockVehicle(bought);
    Play(&SoundManager::buyCar);
}

void GarageVehicleButton::ShowNotEnoughCoins()
{
    auto notice = notEnoughCoins;
    if (!notice) return;
    StopRoutine(run->notice);
    notice->SetActive(true);
    run->noticeShown = true;
    run->notice = StartRoutine(ShowNotEnoughCoinsSteplet(this));
}

Platform::Routine GarageVehicleButton::ShowNotEnoughCoinsSteplet(Platform::Ref<GarageVehicleButton> button)
{
    co_await Platform::WaitForSecondsRealtime{NotEnoughCoinsSeconds};
    if (button) button->HideNotice();
}

void GarageVehicleButton::HideNotice()
{
    run->noticeShown = false;
    if (auto notice = notEnoughCoins) notice->SetActive(false);
}

} // namespace Rovanta
