#include "game/levels/winning_trigger.h"

#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/rules_seams.h"

namespace Rovanta {

void WinningTrigger::Start()
{
    levelLoaded.ToLevelLoaded([](const std::string&) {
        if (auto manager = ColliderDetectionManager::instance) manager->vehicleCanHit = true;
    });
}

void WinningTrigger::OnTriggerEnter(Platform::Collider& other)
{
    if (isTriggered || !RuleLayers::IsPlayerVehicle(other)) return;
    if (auto manager = ColliderDetectionManager::instance) manager->vehicleCanHit = false;
    isTriggered = true;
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
