// AdUnit: the kinds of cross-promotion ad the service hands out, one controller each. An ad class names its unit
// with a `static constexpr AdUnit Unit`, which the service's typed queries read (CrossPromoService::GetAd<T>).
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoService> service;
//   bool ready = service->IsAdAvailable(Mirvalen::CrossPromo::AdUnit::EmbeddedSquare);
//   for (auto unit : Mirvalen::CrossPromo::AllAdUnits) Use(service->IsAdAvailable(unit));
#pragma once

#include <cstdint>

namespace Mirvalen::CrossPromo {

enum class AdUnit : std::int32_t {
    EmbeddedSquare = 0,
    Banner = 1,
    Interstitial = 2,
    Rewarded = 3,
    MoreGames = 4,
    InteractiveIcon = 5,
};

inline constexpr AdUnit AllAdUnits[] = {AdUnit::EmbeddedSquare, AdUnit::Banner,    AdUnit::Interstitial,
                                        AdUnit::Rewarded,       AdUnit::MoreGames, AdUnit::InteractiveIcon};

} // namespace Mirvalen::CrossPromo
