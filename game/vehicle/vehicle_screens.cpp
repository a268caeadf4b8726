/*
 * Keeps both screens as plain component refs and casts to the wanted interface at each lookup, so
 * a component of another type is accepted on registration and shows up only later, as nullptr.
 */
#include "game/vehicle/vehicle_screens.h"

namespace Rovanta {
namespace {
Platform::Ref<Platform::Component> hud;
Platform::Ref<Platform::Component> summaryScreen;
} // namespace

void VehicleScreens::SetHud(Platform::Component* value) { hud = value; }

IDrivingHud* VehicleScreens::Hud() { return dynamic_cast<IDrivingHud*>(hud.Get()); }

void VehicleScreens::SetSummaryScreen(Platform::Component* value) { summaryScreen = value; }

IRestartButtonScreen* VehicleScreens::SummaryScreen() { return dynamic_cast<IRestartButtonScreen*>(summaryScreen.Get()); }

} // namespace Rovanta
