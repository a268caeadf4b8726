// VehicleScreens: where the vehicle finds the two screens it talks to — the HUD (is the drive control on?) and the
// summary screen (may the player restart now?). Each screen registers its component here when it is created; a
// destroyed or unregistered screen reads as missing, and the vehicle then skips the call.
//
//   class Hud final : public Platform::Component, public Rovanta::IDrivingHud { void Awake() override { Rovanta::VehicleScreens::SetHud(this); } ... };
//   if (auto* hud = Rovanta::VehicleScreens::Hud()) hud->SetSteeringWheelAlpha(true);
//   Rovanta::VehicleScreens::SetSummaryScreen(nullptr);
//
// Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace Rovanta {

class IDrivingHud {
public:
    // Shows the steering controls as live (true) or dimmed (false).
    virtual void SetSteeringWheelAlpha(bool driving) = 0;

protected:
    ~IDrivingHud() = default;
};

class IRestartButtonScreen {
public:
    virtual void TurnOnOffRestartButton(bool on) = 0;

protected:
    ~IRestartButtonScreen() = default;
};

class VehicleScreens {
public:
    // `hud` must implement IDrivingHud, `screen` IRestartButtonScreen (otherwise they read as missing).
    static void SetHud(Platform::Component* hud);
    static IDrivingHud* Hud();
    static void SetSummaryScreen(Platform::Component* screen);
    static IRestartButtonScreen* SummaryScreen();
};

} // namespace Rovanta
