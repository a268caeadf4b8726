// The parts of the game that level loading calls but that live with other screens and rules: the level rules, the
// garage and the menu panels. A component that implements one of these interfaces is found in the loaded scenes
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

class IGarage {
public:
    virtual ~IGarage() = default;
    virtual void SwitchGarageType(vehicleType type) = 0;
    virtual const Vehicle* GetSelectedVeh() const = 0;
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
