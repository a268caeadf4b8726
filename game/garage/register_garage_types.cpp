/*
 * Gives the garage panel and its vehicle buttons the names content knows them by. Fields go in
 * under a string equal to the member's name, and the methods a control may call go in as
 * operations, so an onClick entry such as "OpenGarageMenu" can find its method. These strings are
 * the contract with content: renaming a C++ member only needs its pointer changed here, while
 * changing a string breaks content that still uses the old one.
 */
#include "game/garage/register_garage_types.h"

#include "core/content/content_types.h"
#include "game/garage/garage.h"
#include "game/garage/garage_vehicle_button.h"
#include "game/menus/control_binding.h"

namespace Rovanta {

void RegisterGarageTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    using Mirvalen::Content::RegisterObjectReference;
    // The garage is the one that names the rows' scroll limiters.
    RegisterObjectReference<SliderLimitations>(registry);
    // The members vehicle and camFollower have no entry because SetVehicle fills them for each
    // button. The private runtime state, with its subscription and notice routine, stays out as
    // well. Both operations take no arguments: they work on the vehicle the button already holds,
    // so SetVehicle has to come first.
    RegisterComponent<GarageVehicleButton>(registry, "Rovanta.GarageVehicleButton", "Rovanta")
        .Field<&GarageVehicleButton::isSelected>("isSelected")
        .Field<&GarageVehicleButton::vehiclePrice>("vehiclePrice")
        .Field<&GarageVehicleButton::dimmerLocked>("dimmerLocked")
        .Field<&GarageVehicleButton::selectedBackground>("selectedBackground")
        .Field<&GarageVehicleButton::vehicleIcon>("vehicleIcon")
        .Field<&GarageVehicleButton::videoIcon>("videoIcon")
        .Field<&GarageVehicleButton::notEnoughCoins>("notEnoughCoins")
        .Field<&GarageVehicleButton::specificVehicleIndex>("specificVehicleIndex")
        .Attribute(ControlOperation::Of<&GarageVehicleButton::SelectSpecificVehicle>("SelectSpecificVehicle"))
        .Attribute(ControlOperation::Of<&GarageVehicleButton::TryToBuyVehicle>("TryToBuyVehicle"));
    // The references garageLimitations and shopLimitations are why SliderLimitations is registered
    // above. The name notEnoughCoins also appears on the button, but each component has its own
    // field, so content sets the two separately.
    RegisterComponent<Garage>(registry, "Rovanta.Garage", "Rovanta")
        .Field<&Garage::vehiclesIconOnButton>("vehiclesIconOnButton")
        .Field<&Garage::vehiclesIconOnGarageButton>("vehiclesIconOnGarageButton")
        .Field<&Garage::vehicleIcon>("vehicleIcon")
        .Field<&Garage::trucksIcon>("trucksIcon")
        .Field<&Garage::vehiclesChange>("vehiclesChange")
        .Field<&Garage::trucksChange>("trucksChange")
        .Field<&Garage::vehicleTextOnButton>("vehicleTextOnButton")
        .Field<&Garage::vehicleTextOnGarageButton>("vehicleTextOnGarageButton")
        .Field<&Garage::vehicleButtonKitform>("vehicleButtonKitform")
        .Field<&Garage::vehicleShopButtonKitform>("vehicleShopButtonKitform")
        .Field<&Garage::garageOpenButton>("garageOpenButton")
        .Field<&Garage::shopParent>("shopParent")
        .Field<&Garage::garageParent>("garageParent")
        .Field<&Garage::shopObjectList>("shopObjectList")
        .Field<&Garage::garageObjectList>("garageObjectList")
        .Field<&Garage::blockedUnlockImage>("blockedUnlockImage")
        .Field<&Garage::shopReminder>("shopReminder")
        .Field<&Garage::playButton>("playButton")
        .Field<&Garage::unlockButton>("unlockButton")
        .Field<&Garage::garageLimitations>("garageLimitations")
        .Field<&Garage::shopLimitations>("shopLimitations")
        .Field<&Garage::notEnoughCoins>("notEnoughCoins")
        .Field<&Garage::shopButton>("shopButton")
        .Attribute(ControlOperation::Of<&Garage::OpenGarageMenu>("OpenGarageMenu"))
        .Attribute(ControlOperation::Of<&Garage::ShowShop>("ShowShop"))
        .Attribute(ControlOperation::Of<&Garage::TryToBuySpecificVehicle>("TryToBuySpecificVehicle"))
        .Attribute(ControlOperation::Of<&Garage::HideGarageMenu>("HideGarageMenu"));
}

} // namespace Rovanta
