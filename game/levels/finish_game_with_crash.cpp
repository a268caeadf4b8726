#include "game/levels/finish_game_with_crash.h"

#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"

namespace Rovanta {

Platform::Ref<FinishGameWithCrash> FinishGameWithCrash::instance;

void FinishGameWithCrash::Start()
{
    isAlreadyActivate = false;
    levelLoaded.ToLevelLoaded([self = Platform::Ref<FinishGameWithCrash>(this)](const std::string&) {
        if (self) self->isAlreadyActivate = false;
    });
}

void FinishGameWithCrash::OnTriggerEnter(Platform::Collider& other)
{
    if (isAlreadyActivate || !RuleLayers::IsPlayerVehicle(other)) return;
    isAlreadyActivate = true;
    // Three lives at once: an unprotected vehicle ends the level as crashed.
    if (auto rules = GameManager::instance) {
        for (int i = 0; i < GameManager::StartingLives; ++i) rules->DecreaseLive();
    }
}

} // namespace Rovanta
