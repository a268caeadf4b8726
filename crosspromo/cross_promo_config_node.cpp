/*
 * Picks the configuration member that belongs to an ad unit and returns its address, which stays
 * valid only as long as the node lives.
 */
#include "crosspromo/cross_promo_config_node.h"

#include "core/exception_types.h"
#include "core/exceptions.h"

namespace Mirvalen::CrossPromo {

const AdUnitConfiguration* CrossPromoConfigNode::GetAdUnitConfiguration(AdUnit adUnit) const
{
    // There is no default label: a number cast to AdUnit that matches no case leaves the switch
    // and reaches the error below.
    switch (adUnit) {
    case AdUnit::EmbeddedSquare: return &embeddedSquareConfiguration;
    case AdUnit::Banner: return &bannerConfiguration;
    case AdUnit::Interstitial: return &interstitialConfiguration;
    case AdUnit::Rewarded: return &rewardedConfiguration;
    case AdUnit::MoreGames: return &moreGamesConfiguration;
    case AdUnit::InteractiveIcon: return &interactiveIconsConfiguration;
    }
    Exceptions::Throw(ArgumentOutOfRangeException("adUnit", "Specified argument was out of the range of valid values."));
    return nullptr;
}

} // namespace Mirvalen::CrossPromo
