// The records that cross the wire to the cross-promotion ad server, written and read by the framework's JSON
// serializer under the keys their registration gives (RegisterCrossPromoTypes): the queue request and its answer
// ("api/queue"), the display event ("api/event"), and the store-signature records nothing here sends.
//
//   Mirvalen::CrossPromo::Qarn::QueuePayload payload{.idfa = "00000000-0000-0000-0000-000000000000",
//                                                    .appId = "com.mirvalen.rovanta", .adUnits = {"banner"}};
//   Use(Mirvalen::Serialization::Json::SerializeToString(payload));
//   // {"idfa":"00000000-0000-0000-0000-000000000000","idfv":null,"app_id":"com.mirvalen.rovanta",...}
//
// An absent text that the server distinguishes (`idfv`) is an optional, written as null; every other text is
// written as it is. Answers read into these records leave missing keys empty and ignore unknown ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/waterfalls_source.h"

namespace Mirvalen::CrossPromo::Qarn {

// Stands for the advertising identifier whenever it may not or cannot be sent.
inline constexpr const char* DefaultIdfa = "00000000-0000-0000-0000-000000000000";

struct QueuePayload {
    std::string idfa;
    std::optional<std::string> idfv;
    std::string appId;
    std::string regionCode;
    std::string deviceLanguage;
    std::vector<std::string> adUnits;
};

struct BannerAssetCollection {
    std::string standardBannerUrl;
    // The creative for wide screens.
    std::string ipadBannerUrl;
    friend bool operator==(const BannerAssetCollection&, const BannerAssetCollection&) = default;
};
struct EmbeddedSquareAssetCollection {
    std::string videoUrl;
    friend bool operator==(const EmbeddedSquareAssetCollection&, const EmbeddedSquareAssetCollection&) = default;
};
struct InterstitialAssetCollection {
    std::string htmlUrl;
    std::string videoUrl;
    friend bool operator==(const InterstitialAssetCollection&, const InterstitialAssetCollection&) = default;
};
struct RewardedAssetCollection {
    std::string htmlUrl;
    std::string videoUrl;
    friend bool operator==(const RewardedAssetCollection&, const RewardedAssetCollection&) = default;
};

// One ad of a unit's answer list.
template <typename Assets>
struct QueueResponseElement {
    std::string appId;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;
    std::string appName;
    std::string clickUrl;
    std::string impressionUrl;
    std::string mediaType;
    Assets assets;
    friend bool operator==(const QueueResponseElement&, const QueueResponseElement&) = default;
};
using BannerQueueResponseElement = QueueResponseElement<BannerAssetCollection>;
using EmbeddedSquareQueueResponseElement = QueueResponseElement<EmbeddedSquareAssetCollection>;
using InterstitialQueueResponseElement = QueueResponseElement<InterstitialAssetCollection>;
using RewardedQueueResponseElement = QueueResponseElement<RewardedAssetCollection>;

struct QueueAdUnits {
    std::vector<BannerQueueResponseElement> banners;
    std::vector<InterstitialQueueResponseElement> interstitials;
    std::vector<RewardedQueueResponseElement> rewarded;
    std::vector<EmbeddedSquareQueueResponseElement> embeddedSquares;
    friend bool operator==(const QueueAdUnits&, const QueueAdUnits&) = default;
};

struct QueueResponse {
    std::string appId;
    std::optional<QueueAdUnits> queueAdUnits;
};

class PayloadBase {
public:
    virtual ~PayloadBase() = default;
    std::string idfa;
    std::optional<std::string> idfv;
    std::string appId;
};

class EventPayload : public PayloadBase {
public:
    std::string eventType = "display";
    std::string adUnitType;
    std::string promotedAppName;
    std::string promotedAppId;
    std::string promotedAppType;
    std::string clickTrackingUrl;
    std::string assetUrl;
};

struct SignRequest {
    std::string promotedAppId;
    std::string promotingAppId;
    std::string adUnit;
    std::string apiVersion = "2.1";
    std::uint16_t fidelityType = 0;
};

class SignResponse final : public IAdSignature {
public:
    std::optional<std::string> promotedAppId;
    std::optional<std::string> promotingAppId;
    std::optional<std::string> nonce;
    std::optional<std::string> signature;
    std::uint16_t campaignId = 0;
    std::int64_t timestamp = 0;

    std::string Signature() const override { return signature.value_or(""); }
    std::string Nonce() const override { return nonce.value_or(""); }
    std::int64_t Timestamp() const override { return timestamp; }
    std::uint16_t CampaignId() const override { return campaignId; }
    std::string PromotedAppId() const override { return promotedAppId.value_or(""); }
    std::string PromotingAppId() const override { return promotingAppId.value_or(""); }
};

} // namespace Mirvalen::CrossPromo::Qarn
