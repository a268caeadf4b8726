// QarnImpressionTarget: the last link of the impression chain (priority -10): for a shown ad that carries no
// impression address of its own, it posts one display event to the ad server ("api/event") and answers true
// whatever the server said; an ad with its own first impression address gets false and nothing is sent.
//
//   // given: Mirvalen::CrossPromo::DisplayedAdInfo info;
//   Mirvalen::CrossPromo::Qarn::QarnImpressionTarget target;   // the service makes and starts one
//   target.Initialize();
//   target.ExecuteImpression(Mirvalen::CrossPromo::AdUnit::Banner, info, Mirvalen::CrossPromo::TargetReply(
//       [](bool sent, std::exception_ptr) { Use(sent); }));
//
// The event carries the device's identifier only while the cached advertising-identifier consent is Granted
// (without a consent service: the identifier fetched at start, which the device's own answer must grant), else the
// zero identifier. Failures are logged (the identifier masked in the logged body), never retried. Main thread only;
// the exchange answers there.
#pragma once

#include <optional>
#include <string>

#include "core/services/consent_service_interface.h"
#include "crosspromo/ad_targets.h"
#include "crosspromo/qarn/qarn_records.h"
#include "platform/event.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::CrossPromo::Qarn {

class QarnImpressionTarget final : public IImpressionTarget {
public:
    int Priority() const override { return -10; }
    void Initialize() override;
    void Deinitialize() override;
    void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply) override;

    const std::string& Idfa() const { return idfa; }

private:
    void FetchIdentifier(bool requireGrantedAnswer);
    void OnConsentChanged(Consent::ConsentType type);
    // The identifier this event may carry.
    std::string IdentifierToSend() const;

    std::string idfa = DefaultIdfa;
    std::optional<std::string> idfv;
    std::string appId;
    Platform::ScopedSubscription consentChanged;
    Platform::WeakAnchor<QarnImpressionTarget> anchor{this};
};

} // namespace Mirvalen::CrossPromo::Qarn
