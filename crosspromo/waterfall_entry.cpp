/*
 * Copies an offered entry into a new shared ad and leaves both local file addresses empty, so the
 * ad's readiness checks answer false for every asset with a remote address until a download fills
 * in the local one.
 */
#include "crosspromo/waterfall_entry.h"

namespace Mirvalen::CrossPromo {

// The entry's targetPlacement is not carried over; whoever queues the ad takes the placement from
// the entry.
std::shared_ptr<AdData> AdData::FromWaterfallEntry(const WaterfallEntry& entry)
{
    auto ad = std::make_shared<AdData>();
    ad->internalIdentifier = entry.internalId;
    ad->name = entry.displayName;
    ad->remoteHostAssetUrl = entry.hostAssetUrl;
    // An entry without a video has no creative to wait for.
    if (auto video = entry.contentAssetsUrl.find("video"); video != entry.contentAssetsUrl.end()) {
        ad->remoteContentAssetUrl = video->second;
    }
    ad->impressionUrls = entry.impressionUrls;
    ad->clickUrls = entry.clickUrls;
    ad->creationId = entry.creationId;
    ad->mediaType = entry.mediaType;
    ad->appStoreProductPageId = entry.appStoreProductPageId;
    ad->alternativeClickUrl = entry.alternativeClickUrl;
    ad->bundleId = entry.bundleId;
    ad->appStoreId = entry.appStoreId;
    ad->useDefaultPage = entry.useDefaultPage;
    ad->storeUrl = entry.storeUrl;
    ad->webUrl = entry.webUrl;
    ad->utmSource = entry.utmSource;
    return ad;
}

} // namespace Mirvalen::CrossPromo
