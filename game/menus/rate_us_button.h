// RateUsButton: the rate-us panel's two controls. Rating stores that the request was answered (so it is not asked
// again), goes on to the success panel and opens the game's page in the app store; declining only goes on.
//
//   {"type": "Rovanta.ControlBinding", "target": "Menus/RateUs", "component": "Rovanta.RateUsButton", "onClick": "RateUsClick"}
//   // given: Rovanta::RateUsButton& rateUs;
//   rateUs.RateUsClick();
//   Use(Rovanta::RateUsButton::StorePageAddress()); // https://<the store's web host>/store/apps/details?id=com.rovanta.app
//
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace Rovanta {

class RateUsButton final : public Platform::Component {
public:
    static constexpr const char* ApplicationIdentifier = "com.rovanta.app";

    // The app store's details page of the game.
    static std::string StorePageAddress();

    void RateUsClick();
    void CancelRateUS();
};

} // namespace Rovanta
