/*
 * Turns a placement enum value into its SDK string by using the value as an index into a constant
 * table.
 */
#include "game/economy/ad_placements.h"

#include <array>
#include <cstddef>

namespace Rovanta {

namespace {

constexpr std::array<std::string_view, 5> InterstitialNames{"LEVEL_RESTART", "LEVEL_NEXT", "ENTER_PLAYGROUND",
                                                             "EXIT_PLAYGROUND", "DAILY_REWARD"};
// The order must follow the enum's numbers: VIDEO_FOR_COINS is 2 and reads entry 2.
constexpr std::array<std::string_view, 8> RewardedNames{
    "VIDEO_FOR_VEHICLE",          "VIDEO_FOR_SKIP_LEVEL", "VIDEO_FOR_COINS",   "VIDEO_FOR_MORE_TIME",
    "VIDEO_FOR_ADDITIONAL_COINS", "VIDEO_FOR_RANDOM_PG",  "VIDEO_FOR_BONUSLVL", "VIDEO_FOR_DAILY_REWARD"};

template <typename Names, typename Enum>
std::string_view NameOf(const Names& names, Enum value)
{
    // A negative value becomes a very large index here, so it too gets the empty name.
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : std::string_view{};
}

} // namespace

std::string_view PlacementName(Interstitial_Placement placement) { return NameOf(InterstitialNames, placement); }
std::string_view PlacementName(RewardedVideo_Placement placement) { return NameOf(RewardedNames, placement); }

} // namespace Rovanta
