#include "game/levels/finish_game_with_crash.h"

#include <string>

#include "game/levels/collider_detection.h"
#include "game/levels/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/levels/rules_seams.h"

namespace Rovanta {

Platform::Ref<FinishGameWithCrash> FinishGameWithCrash::instance;

void FinishGameWithCrash::Start()
{
    run->isAlreadyActivate = false;
    if (auto loader = LevelLoader::instance) {
        run->levelLoaded = Platform::ScopedSubscription(
            loader->OnLevelLoaded, [self = Platform::Ref<FinishGameWithCrash>(this)](const std::string&) {
                if (self) self->ReArm();
            });
    }
}

void FinishGameWithCrash::OnTriggerEnter(Platform::Collider& other)
{
    if (run->isAlreadyActivate || !RuleLayers::IsPlayerVehicle(other)) return;
    run->isAlreadyActivate = true;
    // Three lives at once: an unprotected vehicle ends the level as crashed.
    if (auto rules = GameManager::instance) {
        std::string cause = "the crash volume '";
        cause += GetGameObject().Name();
        cause += "'";
        for (int i = 0; i < GameManager::StartingLives; ++i) rules->DecreaseLive(cause);
    }
    // In the playground a crash is no end: the level starts over at once.
    auto loader = LevelLoader::instance;
    if (loader && loader->actualLevel == SceneryName(Scenery::playground)) {
        if (auto* summary = FindSeam<ILevelSummary>()) summary->RestartLvl();
    }
}

} // namespace Rovanta
