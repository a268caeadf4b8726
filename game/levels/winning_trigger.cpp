/*
 * Turns the vehicle's entry into the goal into a win: hit detection goes off first, the level is
 * marked as ended and the car brakes, and the result is reported last. Loading a level turns hit
 * detection on again.
 */
#include "game/levels/winning_trigger.h"

#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/rules_seams.h"

namespace Rovanta {

void WinningTrigger::Start()
{
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(loader->OnLevelLoaded, [](const std::string&) {
            if (auto manager = ColliderDetectionManager::instance) manager->vehicleCanHit = true;
        });
    }
}

void WinningTrigger::OnTriggerEnter(Platform::Collider& other)
{
    // The flag is set before the rules are called and is not cleared here, so another collider of
    // the same vehicle cannot win again.
    if (run->isTriggered || !RuleLayers::IsPlayerVehicle(other)) return;
    if (auto manager = ColliderDetectionManager::instance) manager->vehicleCanHit = false;
    run->isTriggered = true;
    auto rules = GameManager::instance;
    if (rules) {
        rules->levelEnd = true;
        rules->SetCarBraking();
    }
    if (auto* feedback = FindSeam<IGameFeedback>()) {
        feedback->PlayOnce(SoundCue::source);
        feedback->TurnOnSpecificSounds(false);
    }
    if (fanfares) fanfares->SetActive(true);
    if (rules) rules->FinishGameWithSuccess(true, FailedType::animalKilled);
}

} // namespace Rovanta
