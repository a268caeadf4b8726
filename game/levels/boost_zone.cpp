/*
 * The first entry of the player's vehicle uses up the pad and sets the boost button on or off; the
 * loader's restart event makes the pad usable again.
 */
#include "game/levels/boost_zone.h"

#include "game/levels/collider_detection.h"
#include "game/levels/level_loader.h"
#include "game/settings/boost_switch.h"

namespace Rovanta {

void BoostZone::Start()
{
    if (auto loader = LevelLoader::instance) {
        // The subscription is this component's own and goes with it.
        run->restarting = Platform::ScopedSubscription(loader->OnLevelRestarting, [this] { run->isAlreadyTaken = false; });
    }
}

void BoostZone::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyTaken || !RuleLayers::IsPlayerVehicle(other)) return;
    // Marked before the button is looked up, so later colliders of the vehicle return early.
    run->isAlreadyTaken = true;
    auto button = BoostSwitch::instance;
    if (!button) return;
    if (isExitZone) button->SetState(false);
    else button->SetState(true, boostValue);
}

} // namespace Rovanta
