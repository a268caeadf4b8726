// WaterfallEntry: one ad as a waterfalls source offers it to a unit's controller (IAdUnitController::SetWaterfallsData);
// AdData is the queued form that the ad queues and the creative downloads share.
//
//   Mirvalen::CrossPromo::WaterfallEntry entry{.internalId = "com.example.two", .targetPlacement = "default",
//                                              .contentAssetsUrl = {{"video", url}}};
//   auto ad = Mirvalen::CrossPromo::AdData::FromWaterfallEntry(entry);
//
// Every text may be empty, which means absent. Only the "video" address of `contentAssetsUrl` is read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Mirvalen::CrossPromo {

struct WaterfallEntry {
    // The promoted app; the installed-app filter asks for it.
    std::string internalId;
    // The placement whose queue receives the entry.
    std::string targetPlacement;
    // Host page of a web-view creative.
    std::string hostAssetUrl;
    // Creative addresses by kind.
    std::map<std::string, std::string> contentAssetsUrl;
    std::string displayName;
    std::string creationId;
    std::string mediaType;
    std::string appStoreProductPageId;
    std::string appStoreId;
    // Opened instead of the tracking chain.
    std::string alternativeClickUrl;
    std::string bundleId;
    // Open storeUrl instead of webUrl.
    bool useDefaultPage = false;
    std::string storeUrl;
    std::string webUrl;
    std::string utmSource;
    std::vector<std::string> impressionUrls;
    std::vector<std::string> clickUrls;
};

// One queued ad. The local addresses are absolute file paths, written by the download manager on the main thread
// when a creative has arrived.
struct AdData {
    std::string internalIdentifier;
    std::string name;
    std::string remoteHostAssetUrl;
    std::string remoteContentAssetUrl;
    std::vector<std::string> impressionUrls;
    std::vector<std::string> clickUrls;
    std::string localContentAssetUrl;
    std::string localHostAssetUrl;
    std::string creationId;
    std::string mediaType;
    std::string appStoreProductPageId;
    std::string alternativeClickUrl;
    std::string bundleId;
    std::string appStoreId;
    bool useDefaultPage = false;
    std::string storeUrl;
    std::string webUrl;
    std::string utmSource;

    // No host page is wanted, or it is on disk.
    bool HostAssetReady() const { return remoteHostAssetUrl.empty() || !localHostAssetUrl.empty(); }
    // No creative is wanted, or it is on disk.
    bool ContentAssetReady() const { return remoteContentAssetUrl.empty() || !localContentAssetUrl.empty(); }

    static std::shared_ptr<AdData> FromWaterfallEntry(const WaterfallEntry& entry);
};

} // namespace Mirvalen::CrossPromo
