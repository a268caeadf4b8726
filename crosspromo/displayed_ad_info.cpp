#include "crosspromo/displayed_ad_info.h"

#include <utility>

namespace Mirvalen::CrossPromo {

DisplayedAdInfo DisplayedAdInfo::FromAdData(const AdData& adData, std::string placement)
{
    DisplayedAdInfo info;
    info.placementIdentifier = std::move(placement);
    info.creationId = adData.creationId;
    info.promotedAppId = adData.internalIdentifier;
    info.promotedAppName = adData.name;
    info.clickTrackingUrls = adData.clickUrls;
    info.impressionTrackingUrls = adData.impressionUrls;
    info.promotedMediaType = adData.mediaType;
    info.appStoreProductPageId = adData.appStoreProductPageId;
    info.alternativeClickUrl = adData.alternativeClickUrl;
    info.bundleId = adData.bundleId;
    info.appStoreId = adData.appStoreId;
    info.useDefaultPage = adData.useDefaultPage;
    info.storeUrl = adData.storeUrl;
    info.webUrl = adData.webUrl;
    info.utmSource = adData.utmSource;
    return info;
}

} // namespace Mirvalen::CrossPromo
