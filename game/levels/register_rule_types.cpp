#include "game/levels/register_rule_types.h"

#include "core/content/content_types.h"
#include "game/economy/store_fast.h"
#include "game/levels/ball_behaviour.h"
#include "game/levels/balls_manager.h"
#include "game/levels/collider_detection.h"
#include "game/levels/finish_game_with_crash.h"
#include "game/levels/game_manager.h"
#include "game/levels/winning_trigger.h"

namespace Rovanta {

void RegisterRuleTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    RegisterComponent<GameManager>(registry, "Rovanta.GameManager", "Rovanta")
        .Field<&GameManager::lvlTime>("lvlTime")
        .Field<&GameManager::coinsMultiplier>("coinsMultiplier");
    RegisterComponent<ColliderDetectionManager>(registry, "Rovanta.ColliderDetectionManager", "Rovanta");
    RegisterComponent<ColliderDetectCollision>(registry, "Rovanta.ColliderDetectCollision", "Rovanta");
    RegisterComponent<WinningTrigger>(registry, "Rovanta.WinningTrigger", "Rovanta")
        .Field<&WinningTrigger::fanfares>("fanfares");
    RegisterComponent<FinishGameWithCrash>(registry, "Rovanta.FinishGameWithCrash", "Rovanta");
    RegisterComponent<BallBehaviour>(registry, "Rovanta.BallBehaviour", "Rovanta");
    RegisterComponent<BallsManager>(registry, "Rovanta.BallsManager", "Rovanta")
        .Field<&BallsManager::fanfares>("fanfares")
        .Field<&BallsManager::textToDisplayAboveCounter>("textToDisplayAboveCounter");
    RegisterComponent<StoreFast>(registry, "Rovanta.StoreFast", "Rovanta");
}

} // namespace Rovanta
