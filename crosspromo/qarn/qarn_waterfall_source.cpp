/*
 * Turns a consent decision into a queue request and its answer into waterfall data for the ad unit
 * controllers. Initialize picks the route: a known consent status, a wait for ConsentChanged, or
 * the device's own answer when a service is missing. Each route leads to QueryServiceForAds, which
 * builds the payload; SendAttempt posts it and calls itself again after a failure, and a good body
 * passes through ProcessQueueResponse and Hand to a controller. Callbacks may outlive
 * Deinitialize, so the steps they reach test configNode and getAdController first. A shared_ptr
 * must own the source, because the asynchronous steps call shared_from_this.
 */
#include "crosspromo/qarn/qarn_waterfall_source.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"
#include "core/json/serializer/json_objects.h"
#include "core/logging/log.h"
#include "core/services/core.h"
#include "core/utility/thread_utility.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/banner.h"
#include "crosspromo/internal/tracking_requests.h"
#include "crosspromo/internal/error_text.h"
#include "crosspromo/qarn/internal/qarn_device.h"
#include "crosspromo/url_policy.h"

namespace Mirvalen::CrossPromo::Qarn {

namespace {

using Consent::ConsentStatus;

constexpr const char* NoConsentService = "[qarn] Consent Service implementation is not available in project. App "
                                         "might be liable for using IDFA w/o consent.";

// What differs between the units when an answer element becomes a waterfall entry.
struct Creatives {
    std::string hostAssetUrl;
    // EntryOf uses it both as the content asset and as the creationId, so two elements with the
    // same creative address get the same creationId.
    std::string creative;
};

// The overload is chosen by element type at compile time, which keeps EntryOf a single template; a
// further element type needs its own overload here before EntryOf compiles for it.
Creatives CreativesOf(const BannerQueueResponseElement& element, const QarnConfigNode& node)
{
    // A width of exactly 700 still takes the standard image; 728 would take the wide one.
    const auto& assets = element.assets;
    // The wide creative only for a banner wider than 700, which the web-view banner never is.
    return {node.bannerHtmlContainer,
            BannerController::GetSupportedBannerSize().width > 700 ? assets.ipadBannerUrl : assets.standardBannerUrl};
}
Creatives CreativesOf(const EmbeddedSquareQueueResponseElement& element, const QarnConfigNode&)
{
    return {"", element.assets.videoUrl};
}
Creatives CreativesOf(const InterstitialQueueResponseElement& element, const QarnConfigNode&)
{
    return {element.assets.htmlUrl, element.assets.videoUrl};
}
Creatives CreativesOf(const RewardedQueueResponseElement& element, const QarnConfigNode&)
{
    return {element.assets.htmlUrl, element.assets.videoUrl};
}

template <typename Element>
WaterfallEntry EntryOf(const Element& element, const QarnConfigNode& node)
{
    const Creatives creatives = CreativesOf(element, node);
    WaterfallEntry entry;
    entry.internalId = element.appId;
    entry.targetPlacement = "default";
    entry.hostAssetUrl = creatives.hostAssetUrl;
    // The key is "video" for each unit, so a banner's image address is stored under it too, and
    // code that reads the entry has to look there.
    entry.contentAssetsUrl["video"] = creatives.creative;
    entry.displayName = element.appName;
    entry.creationId = creatives.creative;
    entry.mediaType = element.mediaType;
    entry.appStoreProductPageId = element.appStoreProductPageId;
    entry.appStoreId = element.appId;
    entry.bundleId = element.appId;
    entry.alternativeClickUrl = element.alternativeClickUrl;
    entry.useDefaultPage = false;
    entry.impressionUrls = {element.impressionUrl};
    entry.clickUrls = {element.clickUrl};
    return entry;
}

} // namespace

// The fields are set before the consent branch because that branch can query at once: with a
// Denied status QueryServiceForAds runs inside this call and reads configNode and appId.
void QarnWaterfallSource::Initialize(GetAdController getter)
{
    getAdController = std::move(getter);
    const auto config = Core::Config();
    // A missing configuration or node is replaced by a default node below, so a null configNode in
    // a later callback means that the source was stopped.
    configNode = config ? config->GetDeserializedPropertyTree<QarnConfigNode>(QarnConfigNode::ConfigKey) : nullptr;
    if (!configNode) configNode = std::make_shared<QarnConfigNode>();
    appId = Internal::StoreApplicationIdentifier();
    idfv = std::nullopt;
    Log::Info("Initializing QARN waterfall source");

    const auto consent = Internal::RunningConsentService();
    const auto advertising = Internal::RunningAdvertisingIdService();
    // Both services are needed: one raises ConsentChanged, the other holds the status. If either
    // is missing, the device's own answer has to decide.
    if (consent && advertising) {
        // Not waited for: the answer fills the service's cache, which a later status read sees.
        advertising->GetAdvertisingIdInfoAsync();
        HandleConsentStatus(advertising->GetCachedConsentStatus());
        return;
    }
    Log::Warning(NoConsentService);
    FetchIdentifierAndQuery(true);
}

// Resetting the subscription ends a pending consent wait. With the node gone QueryServiceForAds
// returns early, and with the getter gone Hand logs an error instead of reaching a controller.
void QarnWaterfallSource::Deinitialize()
{
    getAdController = {};
    configNode = nullptr;
    consentChanged.Reset();
}

void QarnWaterfallSource::GetSkAdNetworkSignatureAsync(std::string, AdUnit, std::uint16_t, SignatureCallback done)
{
    // The callback runs before this method returns, so the caller's state must be ready before the
    // call; an empty callback is skipped.
    if (done) done(std::make_shared<SignResponse>());
}

void QarnWaterfallSource::HandleConsentStatus(ConsentStatus status)
{
    switch (status) {
    case ConsentStatus::Unknown: {
        const auto consent = Internal::RunningConsentService();
        // Without the service nothing can announce a decision, so this start ends with no request.
        if (!consent) return;
        // The handler holds the source weakly; a strong capture would keep the source alive for as
        // long as the subscription lasts.
        consentChanged = Platform::ScopedSubscription(consent->ConsentChanged(), [self = weak_from_this()](
                                                                                      Consent::ConsentType type) {
            const auto source = self.lock();
            if (!source || type != Consent::ConsentType::AdvertisingIdentifier) return;
            // Dropped before the status is handled: a second change then cannot start another
            // query, and if the status is still Unknown the call below stores a new subscription,
            // which a later reset would remove. From here on only the local source is used, not
            // the captured self.
            source->consentChanged.Reset();
            const auto advertising = Internal::RunningAdvertisingIdService();
            source->HandleConsentStatus(advertising ? advertising->GetCachedConsentStatus() : ConsentStatus::Denied);
        });
        return;
    }
    case ConsentStatus::Granted: FetchIdentifierAndQuery(false); return;
    case ConsentStatus::Denied:
        // Set explicitly because an earlier granted start of the same object may have left the
        // device's identifier in this field.
        idfa = DefaultIdfa;
        QueryServiceForAds();
        return;
    }
    Exceptions::Throw(ArgumentOutOfRangeException("status", "Specified argument was out of the range of valid values."));
}

void QarnWaterfallSource::FetchIdentifierAndQuery(bool requireGrantedAnswer)
{
    Internal::FetchAdvertisingIdentifier(true, requireGrantedAnswer,
                                         [self = shared_from_this()](std::optional<std::string> fetched) {
                                             // An answer without a value sends no request and
                                             // leaves idfa as it was.
                                             if (!fetched) return;
                                             self->idfa = std::move(*fetched);
                                             try {
                                                 self->QueryServiceForAds();
                                             } catch (const std::exception& error) {
                                                 Log::Error(std::string("[qarn] Error fetching Advertising Identifier. ") +
                                                            error.what());
                                             }
                                         });
}

void QarnWaterfallSource::QueryServiceForAds()
{
    // The identifier can arrive after Deinitialize, which has cleared the node by then.
    if (!configNode) return;
    if (appId.empty()) {
        Log::Warning("[qarn] App Id is not set in Qarn Config Node. Won't query service for ads.");
        return;
    }
    // No ad server is configured: the device's identifiers go nowhere.
    if (configNode->serviceUrl.empty()) {
        Log::Warning("[qarn] The service URL is not set in Qarn Config Node. Won't query service for ads.");
        return;
    }
    // The unit names sent here are also the keys under which the answer lists its ads; embedded
    // squares travel as "video".
    QueuePayload payload;
    if (configNode->queryForBanners) payload.adUnits.emplace_back("banner");
    if (configNode->queryForEmbeddedSquare) payload.adUnits.emplace_back("video");
    if (configNode->queryForInterstitials) payload.adUnits.emplace_back("interstitial");
    if (configNode->queryForRewarded) payload.adUnits.emplace_back("rewarded");
    if (payload.adUnits.empty()) {
        Log::Warning("[qarn] There's no ad unit for which 'Use' is marked as 'true' in the Qarn Config Node. Won't "
                     "query service for ads.");
        return;
    }
    payload.idfa = idfa;
    payload.idfv = idfv;
    payload.appId = appId;
    payload.regionCode = Internal::DeviceRegionCode();
    payload.deviceLanguage = Internal::DeviceLanguageCode();
    QueryForAdUnitsQueue(payload);
}

void QarnWaterfallSource::QueryForAdUnitsQueue(const QueuePayload& payload)
{
    try {
        const auto url = UrlPolicy::ReplacePath(configNode->serviceUrl, "api/queue");
        // The catch below turns this into a log line, so a relative service address costs one
        // error and no request.
        if (!url) throw std::invalid_argument("The service address " + configNode->serviceUrl + " is not absolute.");
        // The body is serialized once, so a retry repeats the same identifiers and units even if
        // the fields have changed since.
        SendAttempt(*url, Serialization::Json::SerializeToString(payload), 1);
    } catch (const std::exception& error) {
        Log::ErrorFormat("[qarn] Exception during communication with server.\n{0}", error.what());
    }
}

void QarnWaterfallSource::SendAttempt(std::string url, std::string body, int attempt)
{
    Log::InfoFormat("Querying {0} on attempt {1} of {2}", url, attempt, Attempts);
    // The strong reference keeps the source alive until the exchange answers, and through the
    // retries that follow.
    CrossPromo::Internal::PostJson(url, body, [self = shared_from_this(), url, body, attempt](const Web::WebResponse& response) {
        try {
            const std::string received = response.Text().value_or("");
            if (response.code == 400) {
                Log::Error("[qarn] Bad Request. No retry attempts will be made.\nRequest sent:" +
                           Internal::MaskIdentifiers(body) + "\nResponse received:" + received);
                return;
            }
            // An exception from ProcessQueueResponse goes to the catch below, so a 2xx answer with
            // an unusable body is logged and not retried.
            if (response.code >= 200 && response.code <= 299) {
                if (response.code == 204) {
                    Log::Info("[qarn] queue request was successful, but no content is available for this app.");
                } else {
                    self->ProcessQueueResponse(received);
                }
                return;
            }
            Log::WarningFormat("[qarn] Could not fetch data from server on attempt {0} of {1}. Http return code: {2}. "
                               "Waiting {3} seconds to retry.",
                               attempt, Attempts, response.code, RetryDelaySeconds);
            // Attempts counts the first request as well: with 3, attempts 1 and 2 schedule another
            // and attempt 3 ends here, after its own warning above.
            if (attempt == Attempts) {
                Log::ErrorFormat("[qarn] Could not fetch queue data after {0} failed attempts.", Attempts);
                return;
            }
            auto retry = [self, url, body, attempt] { self->SendAttempt(url, body, attempt + 1); };
            // The delay is given to the scriptlet host; without a host the retry goes to the main
            // thread with no delay argument.
            if (const auto host = Core::ScriptletHost()) {
                host->InvokeAfterRealtime({self.get(), "QueryForAdUnitsQueue"}, retry,
                                          static_cast<float>(RetryDelaySeconds));
            } else {
                Utility::ThreadUtility::ExecuteOnMainThread(retry);
            }
        } catch (...) {
            Log::ErrorFormat("[qarn] Exception during communication with server.\n{0}",
                             CrossPromo::Internal::ErrorText(std::current_exception()));
        }
    });
}

void QarnWaterfallSource::ProcessQueueResponse(const std::string& text)
{
    const auto response = Serialization::Json::DeserializeFromString<QueueResponse>(text);
    if (!response) {
        Log::Warning("[qarn] Queue response was successful, but the response body is null!");
        return;
    }
    // A different app id is only reported; the lists are still handed over.
    if (response->appId != appId) {
        Log::WarningFormat("[qarn] Queue response has a different app id than queried!. Queried: `{0}` Got: `{1}`",
                           appId, response->appId);
    }
    // SendAttempt catches and logs this, and no unit is touched because it comes before the first
    // Hand.
    if (!response->queueAdUnits) throw std::runtime_error("The queue response carries no \"ad_units\" object.");
    const QueueAdUnits& units = *response->queueAdUnits;
    // If Deinitialize ran while the request was out, the default node's flags decide which units
    // are tried, and Hand then finds no getter.
    const auto node = configNode ? configNode : std::make_shared<QarnConfigNode>();
    if (node->queryForBanners) Hand(AdUnit::Banner, units.banners, "banners");
    if (node->queryForEmbeddedSquare) Hand(AdUnit::EmbeddedSquare, units.embeddedSquares, "embedded squares");
    if (node->queryForInterstitials) Hand(AdUnit::Interstitial, units.interstitials, "interstitials");
    if (node->queryForRewarded) Hand(AdUnit::Rewarded, units.rewarded, "rewarded");
}

template <typename Element>
void QarnWaterfallSource::Hand(AdUnit unit, const std::vector<Element>& elements, const char* name)
{
    // An empty list never reaches the controller, so the unit keeps the inventory it had.
    if (elements.empty()) {
        Log::WarningFormat("[qarn] Response for {0} was successful, but the queue is empty!", name);
        return;
    }
    const auto controller = getAdController ? getAdController(unit) : nullptr;
    if (!controller) {
        Log::Error("[qarn] Could not communicate with Ad Controller to set waterfalls data");
        return;
    }
    const QarnConfigNode fallback;
    const QarnConfigNode& node = configNode ? *configNode : fallback;
    std::vector<WaterfallEntry> entries;
    entries.reserve(elements.size());
    // The order of the answer is kept, and the whole list goes to the controller in one call.
    for (const Element& element : elements) entries.push_back(EntryOf(element, node));
    controller->SetWaterfallsData(entries);
}

} // namespace Mirvalen::CrossPromo::Qarn
