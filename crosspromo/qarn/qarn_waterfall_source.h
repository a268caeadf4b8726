// QarnWaterfallSource: the waterfalls source that fills the banner, embedded-square, interstitial and rewarded queues
// from the maker's cross-promotion ad server. Named in the "CrossPromo" node as
// "Mirvalen.CrossPromo.Qarn.QarnWaterfallSource"; the service creates and starts it.
//
//   {"CrossPromo":{"waterfallsSource":"Mirvalen.CrossPromo.Qarn.QarnWaterfallSource"}}
//   {"CrossPromo.Qarn":{"serviceUrl":"https://ads.example.com/"}}
//
// Once the advertising-identifier consent is known (at start, or at the first ConsentChanged of that type), it posts
// one queue request ("api/queue") per start: the device's identifier only when the consent is Granted (without a
// consent service, when the device's own answer grants it), else the zero identifier. Up to three attempts 3 s of real
// time apart (400: none more; 204: nothing to hand over); each requested unit's list becomes that unit's inventory
// (IAdUnitController::SetWaterfallsData). Logged request bodies carry the identifier masked; the answer is bounded
// by Web::ResponseLimits. Main thread only; the exchanges answer there. Deinitialize does not stop a request in
// flight: its answer then finds no controllers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/services/consent_service_interface.h"
#include "crosspromo/qarn/qarn_config_node.h"
#include "crosspromo/qarn/qarn_records.h"
#include "crosspromo/waterfalls_source.h"
#include "platform/event.h"

namespace Mirvalen::CrossPromo::Qarn {

class QarnWaterfallSource final : public IWaterfallsSource, public std::enable_shared_from_this<QarnWaterfallSource> {
public:
    static constexpr int Attempts = 3;
    static constexpr double RetryDelaySeconds = 3.0;

    void Initialize(GetAdController getAdController) override;
    void Deinitialize() override;
    // Completes at once with an empty signature; nothing is sent.
    void GetSkAdNetworkSignatureAsync(std::string promotedAppId, AdUnit adUnit, std::uint16_t fidelityType,
                                      SignatureCallback done) override;

    const std::string& Idfa() const { return idfa; }

private:
    void HandleConsentStatus(Consent::ConsentStatus status);
    void FetchIdentifierAndQuery(bool requireGrantedAnswer);
    void QueryServiceForAds();
    void QueryForAdUnitsQueue(const QueuePayload& payload);
    void SendAttempt(std::string url, std::string body, int attempt);
    void ProcessQueueResponse(const std::string& text);
    template <typename Element>
    void Hand(AdUnit unit, const std::vector<Element>& elements, const char* name);

    GetAdController getAdController;
    std::shared_ptr<const QarnConfigNode> configNode;
    std::string idfa = DefaultIdfa;
    std::optional<std::string> idfv;
    std::string appId;
    Platform::ScopedSubscription consentChanged;
};

} // namespace Mirvalen::CrossPromo::Qarn
