/*
 * Converts Scenery values to names and back by searching one shared table, so the two directions
 * can't disagree.
 */
#include "game/levels/level_types.h"

#include <array>
#include <utility>

namespace Rovanta {

namespace {

// A new Scenery member needs a row here and a larger count; without them SceneryName returns an
// empty view and SceneryFromName never finds it.
constexpr std::array<std::pair<Scenery, std::string_view>, 7> SceneryNames{{
    {Scenery::parkingLot, "parkingLot"},
    {Scenery::waterfront, "waterfront"},
    {Scenery::playground, "playground"},
    {Scenery::ctrBasic, "ctrBasic"},
    {Scenery::greenMap, "greenMap"},
    {Scenery::bonusMapOne, "bonusMapOne"},
    {Scenery::golfMap1, "golfMap1"},
}};

} // namespace

std::string_view SceneryName(Scenery scenery)
{
    for (const auto& [value, name] : SceneryNames) {
        if (value == scenery) return name;
    }
    return {};
}

std::optional<Scenery> SceneryFromName(std::string_view name)
{
    for (const auto& [value, text] : SceneryNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

} // namespace Rovanta
