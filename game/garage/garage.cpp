/*
 * Turns the vehicle asset and the stored ownership into two rows of buttons, and keeps one
 * position in the owned row as the player's choice. Switching the kind rebuilds both rows. A
 * selected button then puts its vehicle in the level and, if owned, has its position stored for
 * the next spawn. A purchase runs in a fixed order: save, rebuild, select, show, because the new
 * vehicle has an owned position only after the rebuild. The rows in `run` are shared by all these
 * paths, and a rebuild replaces their buttons, so positions and button references taken earlier
 * have to be looked up again.
 */
#include "game/garage/garage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/economy/save_payment.h"
#include "game/economy/store_fast.h"
#include "game/levels/level_loader.h"
#include "game/levels/vehicle_loader.h"
#include "game/menus/hud.h"
#include "game/menus/menu_manager.h"
#include "platform/engine/instantiate.h"
#include "platform/log/engine_log.h"
#include "platform/settings/stored_settings.h"

namespace Rovanta {

Platform::Ref<Garage> Garage::instance;

namespace {

// Written out rather than derived: the names are part of stored keys.
constexpr std::array<std::pair<vehicleType, const char*>, 3> VehicleTypeNames{{
    {vehicleType::car, "car"},
    {vehicleType::truck, "truck"},
    {vehicleType::none, "none"},
}};

// An unset object is skipped, so a panel with only some of its parts bound still works.
void SetShown(const Garage::Object& object, bool show)
{
    if (auto* target = object.Get()) target->SetActive(show);
}

bool Shown(const Garage::Object& object) { return object && object->ActiveSelf(); }

// Counts as 0 without a wallet, which makes SelectButton show every vehicle with a positive price
// as blocked.
int Balance()
{
    auto wallet = StoreFast::instance;
    return wallet ? wallet->coins : 0;
}

// Compares the button itself, not its vehicle id, so a button from before a rebuild is not found
// even when a new one shows the same vehicle. Gives -1 when absent.
int PositionOf(const std::vector<Garage::Button>& row, const GarageVehicleButton& button)
{
    const auto found = std::find_if(row.begin(), row.end(), [&](const Garage::Button& b) { return b.Get() == &button; });
    return found == row.end() ? -1 : static_cast<int>(found - row.begin());
}

} // namespace

std::string VehicleTypeName(vehicleType type)
{
    for (const auto& [value, name] : VehicleTypeNames) {
        if (value == type) return name;
    }
    return {};
}

// Only trucks have a prefix of their own; any other kind shares the car prefix. Position 1 gives
// "trucks_bought_1" for a truck and "vehicle_bought_1" for a car. The position is part of the key,
// so reordering the asset would hand stored ownership to other vehicles.
std::string Garage::BoughtKey(vehicleType type, int index)
{
    std::string key = type == vehicleType::truck ? "trucks_bought_" : "vehicle_bought_";
    key += std::to_string(index);
    return key;
}

void Garage::Awake()
{
    instance = this;
    selectedVehicleIndex = Platform::StoredSettings::Current()->GetInt(SelectedIndexKey, 0);
    // Starting from none makes the first switch to cars or trucks count as a change, which is what
    // builds the rows.
    actualVehicleType = vehicleType::none;
    SetShown(notEnoughCoins, false);
    if (auto button = garageOpenButton) run->garageButtonRectTransform = button->GetComponent<Platform::RectTransform>();
}

void Garage::Start()
{
    // The rows may be asked for before this runs; RefreshGarageData therefore fetches the config
    // itself when it is still unset.
    if (auto loader = LevelLoader::instance) vehConfig = loader->vehicleConfig;
    if (auto wallet = StoreFast::instance) {
        // Held by this component's own runtime state: gone with it.
        run->coinsChanged = Platform::ScopedSubscription(wallet->CoinsAmountChanged,
                                                         [this](int, int after) { HandleCoinsAmountChanged(after); });
    }
}

// The callback captures `this`, so it must not outlive the component.
void Garage::OnDestroy() { run->coinsChanged.Reset(); }

// Points into the config's own list: use it only while `vehConfig` is held and unchanged. Null
// without a config or for the kind none.
const std::vector<Vehicle>* Garage::KindList() const
{
    if (!vehConfig) return nullptr;
    switch (actualVehicleType) {
    case vehicleType::car: return &vehConfig->VehiclesDefinition;
    case vehicleType::truck: return &vehConfig->TrucksDefinitions;
    case vehicleType::none: break;
    }
    return nullptr;
}

// The position in the asset, as BoughtKey needs it, not the one in the owned row. With basic,
// sport, coupe, van in the asset and only basic and van owned, van is 3 here but 1 in the row. The
// first match wins if an id occurs twice.
int Garage::IndexInKind(const Vehicle& vehicle) const
{
    const auto* list = KindList();
    if (!list) return -1;
    const auto found = std::find_if(list->begin(), list->end(),
                                    [&](const Vehicle& v) { return v.vehicleID == vehicle.vehicleID; });
    return found == list->end() ? -1 : static_cast<int>(found - list->begin());
}

void Garage::SwitchGarageType(vehicleType vehType)
{
    if (vehType != actualVehicleType) {
        actualVehicleType = vehType;
        RefreshGarageData();
    }
    // Comes after the refresh, which may have set a picture of another size.
    if (auto icon = vehiclesIconOnGarageButton) icon->SetNativeSize();
}

// Unlike SwitchGarageType, rebuilds even for the same kind, for callers that changed the stored
// ownership.
void Garage::RefreshDataBasedOnActualVehType() { RefreshGarageData(); }

void Garage::DestroyButtons()
{
    for (auto* row : {&run->garageVehicles, &run->shopVehicles}) {
        for (const Button& button : *row) {
            if (button) Platform::Destroy(button->GetGameObject());
        }
        row->clear();
    }
}

// Leaves `selectedVehicleIndex` alone, so after a change in ownership the caller has to select
// again, as UnlockVehicle does.
void Garage::RefreshGarageData()
{
    DestroyButtons();
    if (!vehConfig) {
        if (auto loader = LevelLoader::instance) vehConfig = loader->vehicleConfig;
    }
    // The old buttons are already gone here, so the kind none leaves both rows empty.
    if (actualVehicleType == vehicleType::none) return;
    const bool trucks = actualVehicleType == vehicleType::truck;
    if (auto icon = vehiclesIconOnButton) SetIconPicture(*icon, trucks ? trucksChange : vehiclesChange);
    if (auto icon = vehiclesIconOnGarageButton) SetIconPicture(*icon, trucks ? trucksIcon : vehicleIcon);
    if (auto label = vehicleTextOnGarageButton) label->SetTextDirectly(trucks ? TrucksText : CarsText);
    if (const auto* list = KindList()) {
        auto settings = Platform::StoredSettings::Current();
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Vehicle& vehicle = (*list)[i];
            // `i` counts skipped vehicles too, which keeps each key tied to the asset position. A
            // default vehicle is owned with nothing stored.
            const bool owned = settings->GetInt(BoughtKey(actualVehicleType, static_cast<int>(i)), 0) == 1 ||
                               vehicle.isDefaultVehicle;
            // Tested after ownership: a video vehicle, once owned, appears in the owned row like
            // any other.
            if (!owned && vehicle.canBeBoughtByVideo) continue;
            CreateVehicle(vehicle, owned);
        }
    }
    if (auto limits = garageLimitations) limits->SetValuesBasedOnAmountOfObjects(static_cast<int>(run->garageVehicles.size()));
    if (auto limits = shopLimitations) limits->SetValuesBasedOnAmountOfObjects(static_cast<int>(run->shopVehicles.size()));
}

GarageVehicleButton* Garage::CreateVehicle(const Vehicle& vehicle, bool owned)
{
    const Object& kitform = owned ? vehicleButtonKitform : vehicleShopButtonKitform;
    const auto& parent = owned ? garageParent : shopParent;
    if (!kitform || !parent) {
        Platform::EngineLog::Error("Garage: no button template or row for '" + vehicle.vehicleID + "'");
        return nullptr;
    }
    auto& object = Platform::Instantiate(*kitform, parent.Get());
    // The templates are kept inactive, so a copy has to be switched on.
    object.SetActive(true);
    auto* button = object.GetComponent<GarageVehicleButton>();
    if (!button) {
        Platform::EngineLog::Error("Garage: the button template '" + kitform->Name() + "' has no GarageVehicleButton");
        // The copy is already in the row's parent and would stay there as an object that no row
        // knows.
        Platform::Destroy(object);
        return nullptr;
    }
    button->SetGarage(*this);
    button->SetVehicle(vehicle);
    button->SetLocked(!owned);
    (owned ? run->garageVehicles : run->shopVehicles).emplace_back(button);
    return button;
}

// Does not check the range; callers pass a position they have found or corrected. It only stores
// the choice and moves the slider: marking the button and loading the vehicle are SelectButton's
// work.
void Garage::SetSelectedIndex(int x)
{
    selectedVehicleIndex = x;
    if (auto limits = garageLimitations) limits->SetSliderOnSpecificElement(x);
    const auto& owned = run->garageVehicles;
    // The kind comes from the buttons actually in the row, and from `actualVehicleType` only when
    // the row is empty.
    const vehicleType kind = !owned.empty() && owned.front() ? owned.front()->vehicle.type : actualVehicleType;
    auto settings = Platform::StoredSettings::Current();
    settings->SetInt(SelectedIndexKey, x);
    settings->SetInt(RememberedIndexPrefix + VehicleTypeName(kind), x);
}

// Also writes: the position it settles on is stored again, so a stored 7 with one owned vehicle
// becomes 0. The result points into the button and must not be kept across a rebuild.
const Vehicle* Garage::GetSelectedVeh()
{
    const auto& owned = run->garageVehicles;
    if (owned.empty() || !owned.front()) return nullptr;
    const std::string key = RememberedIndexPrefix + VehicleTypeName(owned.front()->vehicle.type);
    int x = Platform::StoredSettings::Current()->GetInt(key, 0);
    // A position from before an asset change may lie past the row.
    if (x < 0 || x >= static_cast<int>(owned.size())) x = 0;
    SetSelectedIndex(x);
    const Button& button = owned[static_cast<std::size_t>(x)];
    return button ? &button->vehicle : nullptr;
}

void Garage::SetVehicleSelected(const Vehicle& veh)
{
    const auto& owned = run->garageVehicles;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (owned[i] && owned[i]->vehicle.vehicleID == veh.vehicleID) {
            SetSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}

// Goes through the vehicle's id because the list and the owned row count differently: list
// position 3 may be row position 1. A vehicle that is not owned changes nothing.
void Garage::SetVehicleSelected(int index)
{
    auto loader = LevelLoader::instance;
    if (!loader || actualVehicleType == vehicleType::none) return;
    const auto& list = actualVehicleType == vehicleType::truck ? loader->GetTruckFromConfig() : loader->GetVehiclesFromConfig();
    if (index >= 0 && index < static_cast<int>(list.size())) SetVehicleSelected(list[static_cast<std::size_t>(index)]);
}

void Garage::TurnOnOffGarageOpenButton(bool b)
{
    if (!HUD::instance) return;
    // Ends a slide still under way, so that two routines do not move the same rect in opposite
    // directions.
    StopRoutine(run->showSteplet);
    auto rect = run->garageButtonRectTransform;
    if (!rect) return;
    run->showSteplet = StartRoutine(b ? HUD::ShowButtonRoutine(rect) : HUD::HideButtonRoutine(rect));
}

bool Garage::ShopShowing() const { return Shown(shopObjectList); }

void Garage::HideGarageMenu()
{
    const auto& owned = run->garageVehicles;
    // Previewing a shop vehicle never changes `selectedVehicleIndex`, so it still names the owned
    // vehicle to put back.
    if (ShopShowing() && selectedVehicleIndex >= 0 && selectedVehicleIndex < static_cast<int>(owned.size())) {
        if (const Button& button = owned[static_cast<std::size_t>(selectedVehicleIndex)]) button->SelectSpecificVehicle();
    }
    if (auto menus = MenuManager::instance) menus->HideActivePanel();
    if (auto hud = HUD::instance) hud->ShowControlls(true);
}

void Garage::OpenGarageMenu()
{
    TurnOnOffGarageOpenButton(false);
    auto hud = HUD::instance;
    if (hud) {
        if (auto button = hud->playgroundButton) {
            if (auto* rect = button->GetComponent<Platform::RectTransform>()) hud->HideButton(*rect);
        }
        if (auto qarn = hud->qarnObj) qarn->SetActive(false);
    }
    // Done before the panel appears, so that it does not open on a shop page left from the last
    // visit.
    ShowGarage();
    if (auto menus = MenuManager::instance) menus->ShowPanelBasedOnName(PanelName);
    if (hud) hud->ShowControlls(false);
}

void Garage::ShowGarage()
{
    SetShown(garageObjectList, true);
    SetShown(shopObjectList, false);
    SetShown(shopButton, !run->shopVehicles.empty());
    SetShown(unlockButton, false);
    const auto& owned = run->garageVehicles;
    // Corrects the position in memory only; the stored one follows when the button is selected.
    if (selectedVehicleIndex < 0 || selectedVehicleIndex >= static_cast<int>(owned.size())) selectedVehicleIndex = 0;
    if (!owned.empty()) {
        if (const Button& button = owned[static_cast<std::size_t>(selectedVehicleIndex)]) button->SelectSpecificVehicle();
    }
    if (auto limits = garageLimitations) limits->SetSliderOnSpecificElement(selectedVehicleIndex);
}

void Garage::ShowShop()
{
    SetShown(garageObjectList, false);
    SetShown(shopObjectList, true);
    SetShown(unlockButton, true);
    if (!run->shopVehicles.empty()) {
        if (const Button& first = run->shopVehicles.front()) first->SelectSpecificVehicle();
    }
}

void Garage::TryToBuySpecificVehicle()
{
    // A purchase rebuilds the rows: walk a copy and skip buttons no longer in the shop.
    const std::vector<Button> shop = run->shopVehicles;
    for (const Button& button : shop) {
        if (!button || !button->isSelected || PositionOf(run->shopVehicles, *button) < 0) continue;
        button->TryToBuyVehicle();
    }
}

void Garage::ShowBlockedUnlock(bool b) { SetShown(blockedUnlockImage, b); }

void Garage::SelectButton(GarageVehicleButton& button)
{
    auto loader = LevelLoader::instance;
    auto spawner = VehicleLoader::instance;
    Platform::Transform* spawn = spawner ? spawner->ActualTransformToLoad() : nullptr;
    if (loader && spawn) {
        // Without a camera the level keeps its current vehicle, yet the button is still marked and
        // its position stored below.
        if (auto follower = button.camFollower) loader->LoadVehicleFromGarage(*spawn, button.vehicle, *follower);
        else Platform::EngineLog::Error("Garage: '" + button.vehicle.vehicleID + "' has no camera to follow it");
    }
    const int ownedAt = PositionOf(run->garageVehicles, button);
    // Only the row holding the button is unmarked, so the owned choice keeps its mark while a shop
    // vehicle is previewed.
    auto& row = ownedAt >= 0 ? run->garageVehicles : run->shopVehicles;
    for (const Button& other : row) {
        if (other) other->SetSelected(false);
    }
    button.SetSelected(true);
    if (ownedAt >= 0) SetSelectedIndex(ownedAt);
    // A balance equal to the price is enough: at a price of 200, 200 coins leave the image hidden
    // and 199 show it.
    ShowBlockedUnlock(Balance() < button.vehicle.price);
}

void Garage::MarkOwned(const Vehicle& vehicle)
{
    const int index = IndexInKind(vehicle);
    if (index >= 0) Platform::StoredSettings::Current()->SetInt(BoughtKey(actualVehicleType, index), 1);
}

void Garage::UnlockVehicle(const Vehicle& vehicle)
{
    const int index = IndexInKind(vehicle);
    if (index < 0) {
        Platform::EngineLog::Error("Garage: '" + vehicle.vehicleID + "' is not a vehicle of the kind shown");
        return;
    }
    const std::string key = BoughtKey(actualVehicleType, index);
    std::string what = "vehicle ";
    what += vehicle.vehicleID;
    what += " as ";
    what += key;
    // The key is set inside the payment's save, which keeps ownership and coins together. For
    // coupe at position 2 the text reads "vehicle coupe as vehicle_bought_2".
    SavePayment(what, [&key](Platform::StoredSettings& settings) { settings.SetInt(key, 1); });
    // Rebuilt rather than appended, so that owned positions keep the asset's order and a stored position names the
    // same vehicle after a restart.
    RefreshGarageData();
    // Needs the rebuilt row, since before it the vehicle had no owned position. ShowGarage then
    // selects the button at the position set here.
    SetVehicleSelected(vehicle);
    ShowGarage();
}

// Looks at the shop row of the current kind only, and a price equal to the balance counts. It
// turns the reminder on but never off.
void Garage::HandleCoinsAmountChanged(int after)
{
    for (const Button& button : run->shopVehicles) {
        if (button && button->vehicle.price <= after) {
            SetShown(shopReminder, true);
            return;
        }
    }
}

} // namespace Rovanta
