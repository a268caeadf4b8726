/*
 * Sets up the interstitial as a full-screen ad and, once hidden, raises its event before marking
 * it destroyed.
 */
#include "crosspromo/interstitial.h"

namespace Mirvalen::CrossPromo {

Interstitial::Interstitial(Parts parts)
    : FullScreenAd({Unit, UnitWord, Platform::Vendors::WebViewClass::Interstitial, &InterstitialController::HandleAdEvent},
                   std::move(parts))
{
}

void Interstitial::FinishHide(bool)
{
    hidden.Invoke();
    isDestroyed = true;
}

} // namespace Mirvalen::CrossPromo
