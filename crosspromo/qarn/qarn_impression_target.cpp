/*
 * Reports a shown ad to the ad server as one JSON event, with the identifier chosen at the moment
 * of sending. Initialize reads the application identifier and, depending on consent, starts an
 * asynchronous fetch that fills `idfa`; a later consent change can start another.
 * ExecuteImpression builds the payload, asks IdentifierToSend what may go out and posts it, so a
 * withdrawn consent takes effect without clearing the stored value. Initialize has to run first,
 * else the event carries an empty application identifier and the zero advertising identifier.
 */
#include "crosspromo/qarn/qarn_impression_target.h"

#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "crosspromo/internal/tracking_requests.h"
#include "crosspromo/qarn/internal/qarn_device.h"
#include "crosspromo/qarn/qarn_config_node.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo::Qarn {

namespace {

using Consent::ConsentStatus;

// Where a result is still owed, the callers have a fallback after this call: the zero identifier
// or a false reply.
void OutOfRange(const char* argument)
{
    Exceptions::Throw(ArgumentOutOfRangeException(argument, "Specified argument was out of the range of valid values."));
}

// These names go over the wire as placement_name. The embedded square is "default" there, so they
// can't be derived from the enum's own names.
std::optional<std::string> PlacementName(AdUnit adUnit)
{
    switch (adUnit) {
    case AdUnit::EmbeddedSquare: return "default";
    case AdUnit::Banner: return "banner";
    case AdUnit::Interstitial: return "interstitial";
    case AdUnit::Rewarded: return "rewarded";
    default: return std::nullopt;
    }
}

// Read anew for each event, so no address is held in the target; without a configuration or node
// the default address applies.
std::string ServiceUrl()
{
    const auto config = Core::Config();
    const auto node = config ? config->GetDeserializedPropertyTree<QarnConfigNode>(QarnConfigNode::ConfigKey) : nullptr;
    return node ? node->serviceUrl : std::string(QarnConfigNode::DefaultServiceUrl);
}

} // namespace

void QarnImpressionTarget::Initialize()
{
    appId = Internal::StoreApplicationIdentifier();
    // Nothing here gives it a value, so it is written as null in the event.
    idfv = std::nullopt;
    const auto consent = Internal::RunningConsentService();
    const auto advertising = Internal::RunningAdvertisingIdService();
    // Both services are needed: the consent service announces changes, while the status itself is
    // read from the advertising service.
    if (consent && advertising) {
        const ConsentStatus status = advertising->GetCachedConsentStatus();
        // The cached status has already granted use, so the device's own answer is not required to
        // grant it again.
        if (status == ConsentStatus::Granted) FetchIdentifier(false);
        if (status != ConsentStatus::Granted && status != ConsentStatus::Unknown && status != ConsentStatus::Denied) {
            OutOfRange("status");
        }
        // The callback holds a weak handle instead of `this`, so an event raised after the target
        // is gone finds null and does nothing.
        consentChanged = Platform::ScopedSubscription(
            consent->ConsentChanged(), [self = anchor.Handle()](Consent::ConsentType type) {
                if (auto* target = self.Get()) target->OnConsentChanged(type);
            });
        return;
    }
    Log::Warning("[qarn] Consent Service implementation is not available in project. App might be liable for using "
                 "IDFA w/o consent.");
    // With no consent service to ask, the fetched answer must itself say Granted, or the zero
    // identifier is stored.
    FetchIdentifier(true);
}

void QarnImpressionTarget::Deinitialize() { consentChanged.Reset(); }

void QarnImpressionTarget::OnConsentChanged(Consent::ConsentType type)
{
    // Other consent types have no bearing on the identifier and must not start a fetch.
    if (type != Consent::ConsentType::AdvertisingIdentifier) return;
    const auto advertising = Internal::RunningAdvertisingIdService();
    const ConsentStatus status = advertising ? advertising->GetCachedConsentStatus() : ConsentStatus::Unknown;
    switch (status) {
    case ConsentStatus::Granted: FetchIdentifier(false); return;
    case ConsentStatus::Unknown:
    // The stored identifier is left alone here; IdentifierToSend is what keeps it out of events
    // from now on.
    case ConsentStatus::Denied: return;
    }
    OutOfRange("status");
}

void QarnImpressionTarget::FetchIdentifier(bool requireGrantedAnswer)
{
    // The answer may arrive after the target is destroyed, hence the handle. A failed request
    // brings no value and leaves the previous `idfa` in place.
    Internal::FetchAdvertisingIdentifier(false, requireGrantedAnswer,
                                         [self = anchor.Handle()](std::optional<std::string> fetched) {
                                             auto* target = self.Get();
                                             if (target && fetched) target->idfa = std::move(*fetched);
                                         });
}

std::string QarnImpressionTarget::IdentifierToSend() const
{
    if (!Internal::RunningConsentService()) return idfa;
    const auto advertising = Internal::RunningAdvertisingIdService();
    // With a consent service but no advertising service the status can't be read and counts as
    // Unknown, which yields the zero identifier.
    const ConsentStatus status = advertising ? advertising->GetCachedConsentStatus() : ConsentStatus::Unknown;
    switch (status) {
    case ConsentStatus::Granted: return idfa;
    case ConsentStatus::Unknown:
    case ConsentStatus::Denied: return DefaultIdfa;
    }
    OutOfRange("status");
    return DefaultIdfa;
}

void QarnImpressionTarget::ExecuteImpression(AdUnit adUnit, DisplayedAdInfo adInfo, TargetReply reply)
{
    // Only the first address counts: a list whose first entry is empty is treated like an empty
    // list, and the event is posted.
    if (!adInfo.impressionTrackingUrls.empty() && !adInfo.impressionTrackingUrls.front().empty()) {
        reply(false);
        return;
    }
    const auto placement = PlacementName(adUnit);
    if (!placement) {
        OutOfRange("adUnit");
        reply(false);
        return;
    }
    EventPayload payload;
    payload.idfa = IdentifierToSend();
    payload.idfv = idfv;
    payload.appId = appId;
    payload.adUnitType = *placement;
    payload.promotedAppName = adInfo.promotedAppName;
    payload.promotedAppId = adInfo.promotedAppId;
    payload.promotedAppType = adInfo.promotedMediaType;
    payload.clickTrackingUrl = adInfo.clickTrackingUrls.empty() ? std::string() : adInfo.clickTrackingUrls.front();
    payload.assetUrl = adInfo.creationId;

    std::string body;
    std::optional<std::string> url;
    // Covers the configuration read and the address building as well as the serialization, so an
    // exception from any of them still leads to a reply.
    try {
        body = Serialization::Json::SerializeToString(payload);
        url = UrlPolicy::ReplacePath(ServiceUrl(), "api/event");
    } catch (const std::exception& error) {
        Log::ErrorFormat("[qarn] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                         "std::exception", error.what());
        reply(true);
        return;
    }
    if (!url) {
        Log::ErrorFormat("[qarn] Impression event failed client-side.\nException:{0}\nMessage:\n{1}",
                         "std::invalid_argument", "The service address is not absolute.");
        reply(true);
        return;
    }
    // The callback keeps its own copy of the body, because the failure log needs it after this
    // method has returned.
    CrossPromo::Internal::PostJson(*url, body, [body, reply](const Web::WebResponse& response) {
        if (response.code == 0) {
            Log::WarningFormat("[qarn] Failed to send impression event.\nException:{0}\nMessage:\n{1}",
                               "Mirvalen.Web", response.message);
        } else if (response.code < 200 || response.code > 299) {
            Log::ErrorFormat("[qarn] Impression event failed server-side.\nHttp code:{0}\nMessage:\n{1}\nPayload: {2}",
                             response.code, response.Text().value_or(""), Internal::MaskIdentifiers(body));
        }
        reply(true);
    });
}

} // namespace Mirvalen::CrossPromo::Qarn
