// DisplayedAdInfo: the record of a shown ad that every ad object keeps and that the click and impression chains
// receive — a value, copied on every hand-over, so each target works on its own copy.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::AdData> ad;
//   auto info = Mirvalen::CrossPromo::DisplayedAdInfo::FromAdData(*ad, "default");
//   info.alreadyClicked = true;   // the ad's own copy, after a handled click
//   Use(info.ToString());          // "placementIdentifier: default, creationId: ..., alreadyClicked: False, "
//
// Its JSON form (the field names below, in order) is registered with the module's types.
#pragma once

#include <string>
#include <vector>

#include "crosspromo/waterfall_entry.h"

namespace Mirvalen::CrossPromo {

struct DisplayedAdInfo {
    std::string placementIdentifier;
    std::string creationId;
    std::string promotedAppId;
    std::string promotedAppName;
    std::vector<std::string> clickTrackingUrls;
    std::vector<std::string> impressionTrackingUrls;
    std::string promotedMediaType;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;
    std::string bundleId;
    std::string appStoreId;
    bool useDefaultPage = false;
    std::string storeUrl;
    std::string webUrl;
    std::string utmSource;
    // Set by the ad object after a click whose chain answered true.
    bool alreadyClicked = false;

    static DisplayedAdInfo FromAdData(const AdData& adData, std::string placement);

    // The log form: "name: value, " per field in order, an empty text as "(null)", a bool as True or False, a list
    // as "name [ a, b], ".
    std::string ToString() const;
};

} // namespace Mirvalen::CrossPromo
