// The parts of the game that level loading calls but that live with other screens and rules: the level rules, the
// crash trigger, the garage, the menu panels, the HUD, the sounds, the playground's attractions and the rewarded
// videos. A component that implements one of these interfaces is found in the loaded scenes
// when it is needed (FindObjectOfType), so a missing one is simply skipped and nothing holds a stale pointer.
//
//   class GameManager : public Platform::Component, public Rovanta::ILevelRules { ... };
//   if (auto* rules = Rovanta::FindSeam<Rovanta::ILevelRules>()) rules->SetLevelRewardAndInvincibility(50, false);
#pragma once

#include <string>
#include <string_view>

#include "game/levels/level_types.h"
#include "platform/engine/engine.h"

namespace Rovanta {

class ILevelRules {
public:
    virtual ~ILevelRules() = default;
    virtual void SetLevelRewardAndInvincibility(int coinsReward, bool isLevelIncincible) = 0;
    virtual void SetLevelStarted(bool started) = 0;
    virtual void SetLives(int lives) = 0;
};

// The level's crash volume: it fires once per level until re-armed.
class ICrashTrigger {
public:
    virtual ~ICrashTrigger() = default;
    virtual void ReArm() = 0;
};

class IGarage {
public:
    virtual ~IGarage() = default;
    virtual void SwitchGarageType(vehicleType type) = 0;
    // The selected vehicle of the kind shown now; asking makes it the stored selection.
    virtual const Vehicle* GetSelectedVeh() = 0;
    // Re-reads the owned vehicles and the selection of the kind shown now.
    virtual void RefreshDataBasedOnActualVehType() = 0;
    // `index` is the position among the vehicles of the kind shown now.
    virtual void SetVehicleSelected(int index) = 0;
    // The HUD's garage button slides in (true) or out; nothing for a garage without one.
    virtual void TurnOnOffGarageOpenButton(bool on) { (void)on; }
    // Closes the garage's panel; a vehicle only previewed there gives way to the selected one.
    virtual void HideGarageMenu() {}
};

class IHud {
public:
    virtual ~IHud() = default;
    virtual void Brake() = 0;
    virtual void ShowReverse() = 0;
    virtual void HideReverse() = 0;
    virtual void ShowQarn() = 0;
    // The time text; the HUD formats the seconds left.
    virtual void ShowTime(float secondsLeft) = 0;
    virtual void SetBallsCounter(int inGoal, int balls) = 0;
    // The hint to let go of the drive control to brake.
    virtual void ShowReleaseToBreak() = 0;
};

// The banner that tells a level's goal as the level starts.
class IIntroBanner {
public:
    virtual ~IIntroBanner() = default;
    virtual void SetProperData(int goal, std::string_view text) = 0;
};

class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    // The sounds that play only while a level runs.
    virtual void TurnOnSpecificSounds(bool on) = 0;
    virtual void PlayButtonClick() = 0;
};

// The playground's bought attractions and its latest spawn point.
class IUpgrades {
public:
    virtual ~IUpgrades() = default;
    virtual void SpawnUpgrades() = 0;
    virtual void DestroySpawnedUpgrades() = 0;
    virtual int LatestSpawn() const = 0;
    // `spawned` is destroyed with the attractions.
    virtual void AddToLoadedUpgrade(Platform::GameObject& spawned) = 0;
    // The level-end summary's calls: rotate the offer cards after a level, whether a card can be offered, show or hide
    // the cards' buttons, and whether the starter kit was taken.
    virtual void SkipOffers() = 0;
    virtual bool CanShowSomeOffer() const = 0;
    virtual void TurnOnOffOffersButtons(bool on) = 0;
    virtual bool IsStarterKitTaken() const = 0;
};

class IRewardedVideos {
public:
    virtual ~IRewardedVideos() = default;
    // The outcome arrives through the SDK's video events.
    virtual void ShowRewardedVideo(std::string_view placement) = 0;
};

class IMenuPanels {
public:
    virtual ~IMenuPanels() = default;
    // The name of the panel shown now; empty when none.
    virtual std::string ActivePanelName() const = 0;
    virtual void ShowPanelBasedOnName(std::string_view name) = 0;
    virtual void HideActivePanel() = 0;
};

template <typename Seam>
Seam* FindSeam()
{
    return Platform::FindObjectOfType<Seam>();
}

} // namespace Rovanta
