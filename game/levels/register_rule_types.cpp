/*
 * Adds the components of the level rules, the coin counters and the advertising controls to the
 * registry, each under its content name with the fields that scenes may set. It runs straight
 * through once, and the order of the calls is the order of registration. The course objects are
 * delegated to Internal::RegisterLevelObjects in the middle, and the placement enumeration is
 * added just before the component that has a placement field.
 */
#include "game/levels/register_rule_types.h"

#include <string>

#include "core/content/content_types.h"
#include "game/economy/banners.h"
#include "game/economy/check_video_available.h"
#include "game/economy/coins_counter.h"
#include "game/economy/coins_counter_on_bonus_lvl.h"
#include "game/economy/hide_based_on_qarn_available.h"
#include "game/economy/store_fast.h"
#include "game/levels/ball_behaviour.h"
#include "game/levels/balls_manager.h"
#include "game/levels/internal/register_level_objects.h"
#include "game/levels/bonus_level_winning_condition.h"
#include "game/levels/collider_detection.h"
#include "game/levels/finish_game_with_crash.h"
#include "game/levels/game_manager.h"
#include "game/levels/winning_trigger.h"

namespace Rovanta {

void RegisterRuleTypes(Mirvalen::Reflection::TypeRegistry& registry)
{
    using Mirvalen::Content::RegisterComponent;
    // Of the game manager only the level time and the coins multiplier are open to content; its
    // other state is not registered here.
    RegisterComponent<GameManager>(registry, "Rovanta.GameManager", "Rovanta")
        .Field<&GameManager::lvlTime>("lvlTime")
        .Field<&GameManager::coinsMultiplier>("coinsMultiplier");
    // This and the next component have no registered fields, so a scene can only place them, not
    // configure them.
    RegisterComponent<ColliderDetectionManager>(registry, "Rovanta.ColliderDetectionManager", "Rovanta");
    RegisterComponent<ColliderDetectCollision>(registry, "Rovanta.ColliderDetectCollision", "Rovanta");
    RegisterComponent<WinningTrigger>(registry, "Rovanta.WinningTrigger", "Rovanta")
        .Field<&WinningTrigger::fanfares>("fanfares");
    RegisterComponent<FinishGameWithCrash>(registry, "Rovanta.FinishGameWithCrash", "Rovanta");
    RegisterComponent<BallBehaviour>(registry, "Rovanta.BallBehaviour", "Rovanta");
    RegisterComponent<BallsManager>(registry, "Rovanta.BallsManager", "Rovanta")
        .Field<&BallsManager::fanfares>("fanfares")
        .Field<&BallsManager::textToDisplayAboveCounter>("textToDisplayAboveCounter");
    // The objects on the courses, the bonus level's coins among them, before the bonus level's goal.
    Internal::RegisterLevelObjects(registry);
    // coinsList goes in through NonPublicField, unlike the other fields named in this function.
    RegisterComponent<BonusLevelWinningCondition>(registry, "Rovanta.BonusLevelWinningCondition", "Rovanta")
        .NonPublicField<&BonusLevelWinningCondition::coinsList>("coinsList");
    RegisterComponent<StoreFast>(registry, "Rovanta.StoreFast", "Rovanta");
    RegisterComponent<CoinsCounterOnBonusLvl>(registry, "Rovanta.CoinsCounterOnBonusLvl", "Rovanta")
        .Field<&CoinsCounterOnBonusLvl::coinsTxt>("coinsTxt");
    RegisterComponent<CoinsCounter>(registry, "Rovanta.CoinsCounter", "Rovanta")
        .Field<&CoinsCounter::coinsCounter>("coinsCounter");
    // The field strings repeat the members' mixed capitals exactly, and content has to write them
    // the same way.
    RegisterComponent<Banners>(registry, "Rovanta.Banners", "Rovanta")
        .Field<&Banners::Interstitial_ad_time_interval>("Interstitial_ad_time_interval")
        .Field<&Banners::Interstitial_first_lvl_show>("Interstitial_first_lvl_show")
        .Field<&Banners::RATEME_FIRST_SHOW>("RATEME_FIRST_SHOW")
        .Field<&Banners::RATEME_INTERVAL>("RATEME_INTERVAL")
        .Field<&Banners::INTERSTITIALS_ACTIVE>("INTERSTITIALS_ACTIVE")
        .Field<&Banners::RV_RESET_INT_QUEUE>("RV_RESET_INT_QUEUE")
        .Field<&Banners::RATEME_ENABLED>("RATEME_ENABLED")
        .Field<&Banners::REVIEW_MODE>("REVIEW_MODE")
        .Field<&Banners::INTERSTITIAL_ON_FAILED>("INTERSTITIAL_ON_FAILED")
        .Field<&Banners::BANNERS_ACTIVE>("BANNERS_ACTIVE")
        .Field<&Banners::interval>("interval");
    auto placements = registry.Enum<RewardedVideo_Placement>("Rovanta.RewardedVideo_Placement", "Rovanta");
    // Walks the values from 0 up to and including VIDEO_FOR_DAILY_REWARD, so the enumeration has
    // to stay without gaps and keep that enumerator last. A placement added after it would get no
    // member unless this bound moves too.
    for (int value = 0; value <= static_cast<int>(RewardedVideo_Placement::VIDEO_FOR_DAILY_REWARD); ++value) {
        const auto placement = static_cast<RewardedVideo_Placement>(value);
        // The name comes from PlacementName, so code and content share one spelling for each
        // placement.
        placements.Member(std::string(PlacementName(placement)), placement);
    }
    // Comes after the enumeration, since its placement field is set by one of those member names.
    RegisterComponent<CheckVideoAvailable>(registry, "Rovanta.CheckVideoAvailable", "Rovanta")
        .Field<&CheckVideoAvailable::blocker>("blocker")
        .Field<&CheckVideoAvailable::placement>("placement");
    RegisterComponent<HideBasedOnQarnAvailable>(registry, "Rovanta.HideBasedOnQarnAvailable", "Rovanta")
        .Field<&HideBasedOnQarnAvailable::objectsToHide>("objectsToHide")
        .Field<&HideBasedOnQarnAvailable::embeddedAdPlayer>("embeddedAdPlayer");
}

} // namespace Rovanta
