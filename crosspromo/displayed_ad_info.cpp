/*
 * Turns an ad's data and a placement into a record that stands alone, and prints that record as
 * one line of text. The strings and lists are copied, so the record stays valid after the ad data
 * is gone. Each printed field ends with its own separator, the last one included.
 */
#include "crosspromo/displayed_ad_info.h"

#include <utility>

#include "core/string_format.h"

namespace Mirvalen::CrossPromo {

// Leaves alreadyClicked at its default, as the ad data has no say in it.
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

namespace {

// An empty value prints as "(null)", so the text can't tell an unset field from an empty one.
void Text(std::string& out, const char* name, const std::string& value)
{
    out += Utility::Format("{0}: {1}, ", name, value.empty() ? std::string("(null)") : value);
}

// Two items give "name [ a, b], ", with a space after the opening bracket only.
void List(std::string& out, const char* name, const std::vector<std::string>& items)
{
    out += name;
    out += " [ ";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += items[i];
    }
    out += "], ";
}

} // namespace

// A test compares the complete text, so reordering or renaming a field here breaks it.
std::string DisplayedAdInfo::ToString() const
{
    std::string out;
    Text(out, "placementIdentifier", placementIdentifier);
    Text(out, "creationId", creationId);
    Text(out, "promotedAppId", promotedAppId);
    Text(out, "promotedAppName", promotedAppName);
    List(out, "clickTrackingUrls", clickTrackingUrls);
    List(out, "impressionTrackingUrls", impressionTrackingUrls);
    Text(out, "promotedMediaType", promotedMediaType);
    Text(out, "appStoreProductPageId", appStoreProductPageId);
    Text(out, "alternativeClickUrl", alternativeClickUrl);
    Text(out, "bundleId", bundleId);
    Text(out, "appStoreId", appStoreId);
    // Flags bypass Text, which takes strings; Format prints them as True or False.
    out += Utility::Format("{0}: {1}, ", "useDefaultPage", useDefaultPage);
    Text(out, "storeUrl", storeUrl);
    Text(out, "webUrl", webUrl);
    Text(out, "utmSource", utmSource);
    out += Utility::Format("{0}: {1}, ", "alreadyClicked", alreadyClicked);
    return out;
}

} // namespace Mirvalen::CrossPromo
