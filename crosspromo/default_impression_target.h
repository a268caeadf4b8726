// DefaultImpressionTarget: the first link of the impression chain (priority 0): calls the ad's impression-tracking
// addresses, each up to three times at once until it answers with a 2xx status, and answers true when any did.
//
//   auto seen = Platform::ScopedSubscription(Mirvalen::CrossPromo::DefaultImpressionTarget::Impression(),
//                                            [](const Mirvalen::CrossPromo::DisplayedAdInfo& info) { Use(info); });
//
// With no addresses it answers false and the chain asks the ad server's target next. The addresses and attempts of
// one impression run one after another, answered on the main thread; an address that UrlPolicy refuses fails all its
// attempts without a request. Impression (shared by every instance) is raised once per address, also for an empty
// one, on the main thread; nothing in the system subscribes to it.
#pragma once

#include "crosspromo/ad_targets.h"
#include "platform/event.h"

namespace Mirvalen::CrossPromo {

class DefaultImpressionTarget final : public IImpressionTarget {
public:
    static constexpr int Attempts = 3;

    static Platform::Event<const DisplayedAdInfo&>& Impression();

    int Priority() const override { return 0; }
    void Initialize() override {}
    void Deinitialize() override {}
    void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) override;
};

} // namespace Mirvalen::CrossPromo
