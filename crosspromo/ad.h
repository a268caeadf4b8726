// IAd: one cross-promotion ad of any unit, as the service hands it out (CrossPromoService::GetAd). Each unit's class
// gives the operations their meaning; the common contract is below.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::IAd> ad; void ResumeGame();
//   auto hidden = Platform::ScopedSubscription(ad->Hidden(), [] { ResumeGame(); });
//   ad->Show();
//
// Shown: the creative is on screen. ShowFailed: it cannot be shown. Hidden: it has left the screen. Clicked: the user
// clicked it. Impress() reports an impression for ads that do not report one themselves. An interstitial, rewarded
// or more-games ad that was hidden, and any ad that was destroyed, is not used again: ask the service for a new one
// (a hidden banner can be shown again). Main thread only; the events are raised there.
#pragma once

#include "platform/event.h"

namespace Mirvalen::CrossPromo {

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

} // namespace Mirvalen::CrossPromo
