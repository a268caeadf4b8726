// Garage: the "GARAGE" panel where the player picks a vehicle of the current kind (cars or trucks) among the owned
// ones and buys further ones with coins. Two rows of buttons made from the vehicle asset: the owned vehicles (stored
// "vehicle_bought_<i>" / "trucks_bought_<i>" is 1, or a default vehicle) and the shop (the rest, except vehicles a
// video unlocks, which are in neither row). Selecting a button puts its vehicle in the level at once; the selection is
// stored as a position in the owned row, per kind and globally, and is the vehicle the next level spawns. A scene
// component of the game scene; the last one created is `instance`.
//
//   // given: Platform::Ref<Rovanta::Garage> garage;
//   garage->SwitchGarageType(Rovanta::vehicleType::car);   // the level loader, before it spawns the level's vehicle
//   const Rovanta::Vehicle* vehicle = garage->GetSelectedVeh();
//   garage->OpenGarageMenu();                               // bound to the HUD's garage button
//   {"type": "Rovanta.ControlBinding", "target": "Menus/Garage", "component": "Rovanta.Garage", "onClick": "ShowShop"}
//
// Owned positions follow the asset's order: a purchase rebuilds the rows, so a stored position names the same
// vehicle before and after the game restarts. A purchase writes the vehicle's ownership and the coins it costs in one
// save, so a process killed at any moment keeps both or neither; the rows change only once it is paid. Stored
// positions past the owned row count as 0. The open button slides with the HUD's routines and only while a HUD
// exists. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/garage/garage_vehicle_button.h"
#include "game/input/slider_limitations.h"
#include "game/levels/icon_image.h"
#include "game/levels/level_seams.h"
#include "game/levels/level_types.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/runtime_state.h"
#include "platform/event.h"
#include "platform/ui/rect_transform.h"
#include "presentation/localization/label.h"

namespace Rovanta {

// The kind's name in the stored selection keys ("car", "truck", "none").
std::string VehicleTypeName(vehicleType type);

class Garage final : public Platform::Component, public IGarage {
public:
    static Platform::Ref<Garage> instance;
    static constexpr const char* PanelName = "GARAGE";
    static constexpr const char* SelectedIndexKey = "selectedIndex";
    static constexpr const char* RememberedIndexPrefix = "index_Selected_remembered_";
    static constexpr const char* CarsText = "CARS";
    static constexpr const char* TrucksText = "TRUCKS";
    // "vehicle_bought_<i>" or "trucks_bought_<i>", i the vehicle's position among its kind in the asset.
    static std::string BoughtKey(vehicleType type, int index);

    using Object = Platform::Ref<Platform::GameObject>;
    using Button = Platform::Ref<GarageVehicleButton>;

    vehicleType actualVehicleType = vehicleType::none;
    std::shared_ptr<VehicleConfig> vehConfig; // the level loader's, taken at start
    int selectedVehicleIndex = 0;

    Platform::Ref<IconImage> vehiclesIconOnButton, vehiclesIconOnGarageButton;
    Sprite vehicleIcon, trucksIcon, vehiclesChange, trucksChange;
    Platform::Ref<Mirvalen::Localization::Label> vehicleTextOnButton, vehicleTextOnGarageButton;
    // Row button templates (objects of the scene kept inactive).
    Object vehicleButtonKitform, vehicleShopButtonKitform;
    Object garageOpenButton;
    Platform::Ref<Platform::Transform> shopParent, garageParent;
    Object shopObjectList, garageObjectList;
    Object blockedUnlockImage, shopReminder, playButton, unlockButton;
    Platform::Ref<SliderLimitations> garageLimitations, shopLimitations;
    Object notEnoughCoins, shopButton;

    // The two rows, in order.
    const std::vector<Button>& garageVehicles() const { return run->garageVehicles; }
    const std::vector<Button>& shopVehicles() const { return run->shopVehicles; }
    const Platform::RoutineHandle& showSteplet() const { return run->showSteplet; }

    // Rebuilds the rows when the kind changes; the garage button's icon takes its native size every time.
    void SwitchGarageType(vehicleType vehType) override;
    // The stored owned position of the kind shown (0 when absent or past the row) becomes the selection; null with
    // an empty owned row.
    const Vehicle* GetSelectedVeh() override;
    void RefreshDataBasedOnActualVehType() override;
    // Selects the owned button of that vehicle (by id); nothing when it is not owned.
    void SetVehicleSelected(const Vehicle& veh);
    // `index`: the vehicle's position in the level loader's list of the kind shown.
    void SetVehicleSelected(int index) override;
    void TurnOnOffGarageOpenButton(bool b) override;
    // With the shop showing, the selected owned vehicle goes back into the level; then the panel goes and the HUD's
    // controls come back.
    void HideGarageMenu() override;

    void OpenGarageMenu();
    void ShowShop();
    void TryToBuySpecificVehicle();
    void ShowBlockedUnlock(bool b);

    // For the buttons: a tap on `button` of one of the rows, and the purchase of a shop vehicle whose coins are paid.
    void SelectButton(GarageVehicleButton& button);
    // Sets the stored ownership of `vehicle` (a vehicle of the kind shown; otherwise nothing) in memory, for the save
    // that pays for it. UnlockVehicle then saves it, reports it saved and rebuilds the rows.
    void MarkOwned(const Vehicle& vehicle);
    void UnlockVehicle(const Vehicle& vehicle);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    const std::vector<Vehicle>* KindList() const;
    int IndexInKind(const Vehicle& vehicle) const;
    void RefreshGarageData();
    void DestroyButtons();
    GarageVehicleButton* CreateVehicle(const Vehicle& vehicle, bool owned);
    void SetSelectedIndex(int x);
    void ShowGarage();
    void HandleCoinsAmountChanged(int after);
    bool ShopShowing() const;

    struct Running {
        std::vector<Button> garageVehicles;
        std::vector<Button> shopVehicles;
        Platform::Ref<Platform::RectTransform> garageButtonRectTransform;
        Platform::RoutineHandle showSteplet;
        Platform::ScopedSubscription coinsChanged;
    };
    Platform::RuntimeState<Running> run;
};

} // namespace Rovanta
