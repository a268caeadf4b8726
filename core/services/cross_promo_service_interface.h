// The cross-promotion service as the layers below it see it: the kinds of ad it hands out (AdUnit), one ad of any unit
// (IAd), the reward decision of a rewarded ad (IRewardedAd) and the two questions the SDK's mechanisms ask
// (ICrossPromoService). The service itself lives in crosspromo/; clients below it find it by this interface.
//
//   // given: void ResumeGame();
//   auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::ICrossPromoService>();
//   if (service && service->IsAdAvailable(Mirvalen::CrossPromo::AdUnit::Interstitial)) {
//       if (auto ad = service->GetAd(Mirvalen::CrossPromo::AdUnit::Interstitial)) {
//           auto hidden = Platform::ScopedSubscription(ad->Hidden(), [] { ResumeGame(); });
//           ad->Show();
//       }
//   }
//
// An ad class names its unit with a `static constexpr AdUnit Unit`, which the service's typed queries read.
//
// IAd — Shown: the creative is on screen. ShowFailed: it cannot be shown. Hidden: it has left the screen. Clicked: the
// user clicked it. Impress() reports an impression for ads that do not report one themselves. An interstitial,
// rewarded or more-games ad that was hidden, and any ad that was destroyed, is not used again: ask the service for a
// new one (a hidden banner can be shown again). Main thread only; the events are raised there.
//
// IRewardedAd is what a rewarded ad adds (reach it with std::dynamic_pointer_cast from the IAd): whether the finished
// ad earned its reward, final before Hidden is raised.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/event.h"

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

class IAd {
public:
    virtual ~IAd() = default;

    virtual Platform::Event<>& Shown() = 0;
    virtual Platform::Event<>& Hidden() = 0;
    virtual Platform::Event<>& ShowFailed() = 0;
    virtual Platform::Event<>& Clicked() = 0;

    virtual void Show() = 0;
    virtual void Click() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual void Impress() = 0;
};

class IRewardedAd {
public:
    virtual ~IRewardedAd() = default;
    // False until the ad has been hidden.
    virtual bool GrantReward() const = 0;
};

class ICrossPromoService {
public:
    virtual ~ICrossPromoService() = default;
    // At the unit's default placement; false while the service has no inventory for the unit.
    virtual bool IsAdAvailable(AdUnit adUnit) = 0;
    // At the unit's default placement; null when there is none.
    virtual std::shared_ptr<IAd> GetAd(AdUnit adUnit) = 0;
};

} // namespace Mirvalen::CrossPromo
