// AssetsDownloadManager: fetches the creatives of queued ads (videos, host pages) as files before they are needed,
// through the assets service's temporary downloads (IAssetsService::DownloadTemporaryResource, version 1). Each
// address is downloaded once for the life of the manager however many ads want it; at most MaximumActiveDownloads
// run at once; waiting requests leave most urgent first (smallest priority, then the order they were asked for), and
// every further demand for a waiting address makes it more urgent. The file's path is written into every ad that
// asked for it.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::AdData> ad;
//   Mirvalen::CrossPromo::AssetsDownloadManager downloads;
//   downloads.QueueAssetDownload(ad->remoteContentAssetUrl, true, ad, 2);   // ad->localContentAssetUrl, later
//
// A failed address is logged once and never fetched again by this manager; its ads never become ready through it.
// Only https addresses are fetched (plain http only on the loopback interface, for test hosts, UrlPolicy::MayRequest):
// any other address is refused at its first demand, logged, and fails the same way.
// A file the assets service holds already completes inside the call (the lock is re-entrant for that), and a chain
// of such completions starts the next downloads in a loop, not by recursion.
//
// Main thread only; the assets service answers there. `requestLock` guards the table and the waiting queue; an ad
// queue calls in while holding its own lock, so the order is always the queue's lock, then this one.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crosspromo/stable_priority_queue.h"
#include "crosspromo/waterfall_entry.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::Assets {
class IAssetFileDownloadRequest;
}

namespace Mirvalen::CrossPromo {

// One remote address and the ads waiting for its file.
struct AssetRequest {
    struct Element {
        std::shared_ptr<AdData> ad;
        // Whether the file is the ad's creative (true) or its host page.
        bool isContent = false;
    };

    std::string remoteUrl;
    // Absolute path of the stored file; empty until the download succeeded.
    std::string localUrl;
    // The kind the first asker wanted.
    bool isContent = false;
    // Set when the request leaves the waiting queue; never cleared.
    bool isBeingDownloaded = false;
    // In the order they asked; an ad asking again for the same field is not added twice.
    std::vector<Element> elements;
};

class AssetsDownloadManager {
public:
    static constexpr int DefaultMaximumActiveDownloads = 3;
    static constexpr std::uint32_t ResourceVersion = 1;

    AssetsDownloadManager() = default;
    AssetsDownloadManager(const AssetsDownloadManager&) = delete;
    AssetsDownloadManager& operator=(const AssetsDownloadManager&) = delete;

    // Registers the demand of `element` for the file at `remoteUrl` (into its creative field when `isContent`, else
    // its host-page field) and starts a download while a slot is free. A file downloaded already is written into the
    // element at once. True when this call made a new request or the request is still waiting; false when it joined
    // one that is downloading, done or failed.
    bool QueueAssetDownload(const std::string& remoteUrl, bool isContent, std::shared_ptr<AdData> element, int priority);
    // Whether a request for exactly this address waits in the queue (downloading or finished ones do not).
    bool IsQueued(const std::string& assetUrl) const;
    // Empties the waiting queue; running downloads go on. The emptied requests stay known and are not fetched again.
    void StopAllDownloads();

    int MaximumActiveDownloads() const { return maximumActiveDownloads; }
    void SetMaximumActiveDownloads(int value) { maximumActiveDownloads = value; }
    // Downloads started and not yet finished.
    int ActiveDownloads() const { return activeDownloads; }

private:
    // One start attempt; attempts made while a start is in progress (a completion inside the call) run after it.
    void ProcessQueue();
    void StartNextDownload();
    void OnDownloadSucceeded(const std::shared_ptr<Assets::IAssetFileDownloadRequest>& download);
    void OnDownloadFailed(const std::string& url, const std::string& error, std::int32_t statusCode);

    mutable std::recursive_mutex requestLock;
    std::unordered_map<std::string, std::shared_ptr<AssetRequest>> requests;
    StablePriorityQueue<std::shared_ptr<AssetRequest>> queue;
    int activeDownloads = 0;
    int maximumActiveDownloads = DefaultMaximumActiveDownloads;
    int pendingStarts = 0;
    bool processing = false;
    Platform::WeakAnchor<AssetsDownloadManager> anchor{this};
};

} // namespace Mirvalen::CrossPromo
