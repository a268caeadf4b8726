// The advertisement placements: each member's name is the placement string the game hands to the SDK facade, which
// keys its analytics and mediation on it, so the names are exact.
//
//   auto name = Rovanta::PlacementName(Rovanta::RewardedVideo_Placement::VIDEO_FOR_COINS);   // "VIDEO_FOR_COINS"
#pragma once

#include <string_view>

namespace Rovanta {

enum class Interstitial_Placement { LEVEL_RESTART = 0, LEVEL_NEXT = 1, ENTER_PLAYGROUND = 2, EXIT_PLAYGROUND = 3, DAILY_REWARD = 4 };

enum class RewardedVideo_Placement {
    VIDEO_FOR_VEHICLE = 0,
    VIDEO_FOR_SKIP_LEVEL = 1,
    VIDEO_FOR_COINS = 2,
    VIDEO_FOR_MORE_TIME = 3,
    VIDEO_FOR_ADDITIONAL_COINS = 4,
    VIDEO_FOR_RANDOM_PG = 5,
    VIDEO_FOR_BONUSLVL = 6,
    VIDEO_FOR_DAILY_REWARD = 7,
};

std::string_view PlacementName(Interstitial_Placement placement);
std::string_view PlacementName(RewardedVideo_Placement placement);

} // namespace Rovanta
