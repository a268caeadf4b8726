// GarageVehicleButton: one vehicle's button in a row of the garage — its icon, its price coloured for the balance,
// the lock dimmer of a shop vehicle, the selection background and the not-enough-coins notice. The garage makes one
// from a row's template per vehicle (SetVehicle) and destroys them when it rebuilds the rows.
//
//   // given: Rovanta::GarageVehicleButton& button; Rovanta::Vehicle vehicle;
//   button.SetVehicle(vehicle);                  // icon, price, camera settings, video icon
//   button.SelectSpecificVehicle();              // bound to a tap: the vehicle stands in the level now
//   button.TryToBuyVehicle();                    // bound to the garage's buy control for the selected shop button
//   {"type": "Rovanta.GarageVehicleButton", "vehiclePrice": "Button/Price", "dimmerLocked": "Button/Dimmer"}
//
// When it wakes it hides its notice; when it starts it follows the wallet's CoinsAmountChanged (if a wallet exists
// then) to keep the price white while the balance covers it and red otherwise, and it leaves the wallet when
// destroyed. The notice shows for 1.5 s of real time. Main thread only.
#pragma once

#include "game/levels/icon_image.h"
#include "game/levels/level_types.h"
#include "game/vehicle/camera_follower.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"

namespace Rovanta {

class Garage;

// Puts `sprite` on the icon and on the interface image beside it, if any (the image is what a canvas draws).
void SetIconPicture(IconImage& icon, const Sprite& sprite);

class GarageVehicleButton final : public Platform::Component {
public:
    static constexpr float NotEnoughCoinsSeconds = 1.5f;
    // The price's colour while the balance covers it, and otherwise.
    static Platform::Color AffordableColor() { return Platform::Color::White(); }
    static Platform::Color TooExpensiveColor() { return {1.0f, 0.0f, 0.0f, 1.0f}; }

    // What SetVehicle gave it; not content.
    Vehicle vehicle;
    Platform::Ref<CameraFollower> camFollower;
    bool isSelected = false;

    Platform::Ref<Platform::UI::Text> vehiclePrice;
    Platform::Ref<Platform::GameObject> dimmerLocked;
    Platform::Ref<Platform::UI::Image> selectedBackground;
    Platform::Ref<IconImage> vehicleIcon;
    Platform::Ref<Platform::GameObject> videoIcon;
    Platform::Ref<Platform::GameObject> notEnoughCoins;
    int specificVehicleIndex = 0; // kept for content; nothing reads it

    void SetVehicle(const Vehicle& veh);
    void SelectSpecificVehicle();
    void TryToBuyVehicle();
    void ShowNotEnoughCoins();
    void SetLocked(bool locked);
    void SetSelected(bool selected);
    // The garage that made it; the last garage when it was not made by one.
    void SetGarage(Garage& garage) { run->garage = &garage; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static Platform::Routine ShowNotEnoughCoinsSteplet(Platform::Ref<GarageVehicleButton> button);
    void HideNotice();
    void ColourPrice(int balance);
    Garage* Owner() const;

    struct Running {
        Platform::Ref<Garage> garage;
        Platform::ScopedSubscription coinsChanged;
        Platform::RoutineHandle notice;
        bool noticeShown;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
