// IClickTarget and IImpressionTarget: the pluggable handlers of clicks and impressions of cross-promotion ads. The
// service creates one instance of every registered class that implements either interface, initialises it, and asks
// them in order of Priority, highest first (equal priorities in registration order); the first whose answer is true
// ends the chain (CrossPromoService::ExecuteClickAsync, ExecuteImpression).
//
//   class LoggingImpressionTarget final : public Mirvalen::CrossPromo::IImpressionTarget {
//   public:
//       int Priority() const override { return 0; }
//       void Initialize() override {}
//       void Deinitialize() override {}
//       void ExecuteImpression(Mirvalen::CrossPromo::AdUnit, Mirvalen::CrossPromo::DisplayedAdInfo info,
//                              Mirvalen::CrossPromo::TargetReply reply) override
//       {
//           Use(info.promotedAppId);
//           reply(true);
//       }
//   };
//
// Each target gets its own copy of the record. A target answers through its reply exactly once, now or later; an
// error it throws from the call, or passes to TargetReply::Fail, is logged by the service, which asks the next one.
// Called on the main thread.
#pragma once

#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/target_reply.h"

namespace Mirvalen::CrossPromo {

class IClickTarget {
public:
    virtual ~IClickTarget() = default;
    virtual int Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    // Answers true when it handled the click.
    virtual void ExecuteClick(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) = 0;
};

class IImpressionTarget {
public:
    virtual ~IImpressionTarget() = default;
    virtual int Priority() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    // Answers true when it reported the impression.
    virtual void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) = 0;
};

} // namespace Mirvalen::CrossPromo
