/*
 * Picks the next ad from a list that only grows and asks the download manager for missing
 * creatives. Ads are remembered by index, which works because nothing here removes or reorders
 * entries. A request first tries the ads recorded as late, then walks on from currentAdIndex;
 * Advance moves that index and starts another fetch.
 */
#include "crosspromo/ad_queue.h"

#include <algorithm>
#include <utility>

#include "core/logging/log.h"

namespace Mirvalen::CrossPromo {

AdQueue::AdQueue(std::string placementId, std::shared_ptr<CrossPromoContext> context)
    : placementId(std::move(placementId)), context(std::move(context))
{
}

void AdQueue::Add(std::shared_ptr<AdData> ad)
{
    std::lock_guard lock(queueLock);
    queue.push_back(std::move(ad));
}

std::size_t AdQueue::Count() const
{
    std::lock_guard lock(queueLock);
    return queue.size();
}

// Can equal Count() after an Advance from the last ad, until the next request folds it back to 0.
int AdQueue::CurrentAdIndex() const
{
    std::lock_guard lock(queueLock);
    return currentAdIndex;
}

void AdQueue::StartDownloadingAssets(int adsDownloadedInAdvance)
{
    Log::InfoFormat("[CP] Starting assets prewarm for placement {0}", placementId);
    const int length = static_cast<int>(Count());
    // Each call scans from the front and passes over ads whose files are already in line, so with
    // 2 in advance the first call takes ad 0 and the second ad 1.
    for (int i = 0; i < std::min(adsDownloadedInAdvance, length); ++i) QueueNextAdForDownload();
}

bool AdQueue::IsAllowed(const AdData& ad) const
{
    return context->CanShowAd({.bundleId = ad.internalIdentifier,
                               .numericId = ad.internalIdentifier,
                               .advertisingIdentifier = {},
                               .idfv = {},
                               .name = ad.name});
}

// Call with queueLock held. Ads without a required URL or refused by the filter return before the
// recording step, so notReadyElements gains only ads that wait for files.
bool AdQueue::IsAdReadyAtIndex(int index, bool addToNotReady, bool requireHostContent, bool requireAssetContent)
{
    const AdData& ad = *queue[static_cast<std::size_t>(index)];
    if ((requireHostContent && ad.remoteHostAssetUrl.empty()) || (requireAssetContent && ad.remoteContentAssetUrl.empty())) {
        return false;
    }
    if (!IsAllowed(ad)) return false;
    const bool ready = ad.ContentAssetReady() && ad.HostAssetReady();
    if (!ready && addToNotReady) notReadyElements.push_back(index);
    return ready;
}

std::shared_ptr<AdData> AdQueue::GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent)
{
    // Until some ad has been ready once, this scan records nothing and leaves the rotation alone,
    // so requests made during the first downloads do not mark ads as passed over.
    if (!isAnyAdReady) {
        std::lock_guard lock(queueLock);
        for (int i = 0; i < static_cast<int>(queue.size()) && !isAnyAdReady; ++i) {
            isAnyAdReady = IsAdReadyAtIndex(i, false, requireHostContent, requireAssetContent);
        }
    }
    if (!isAnyAdReady) return nullptr;

    std::lock_guard lock(queueLock);
    const int length = static_cast<int>(queue.size());
    if (currentAdIndex >= length) currentAdIndex = 0;
    // With ad 0 late and ad 1 ready, the walk below records 0, moves to 1 and returns ad 1. Once
    // ad 0 has arrived, this loop returns it and drops its record, while currentAdIndex stays 1.
    for (auto late = notReadyElements.begin(); late != notReadyElements.end(); ++late) {
        if (IsAdReadyAtIndex(*late, false, requireHostContent, requireAssetContent)) {
            const int index = *late;
            notReadyElements.erase(late);
            return queue[static_cast<std::size_t>(index)];
        }
    }
    if (length == 0) return nullptr;
    for (int tries = 0;;) {
        // A recorded ad was already tested in the loop above; skipping it also keeps its index
        // from being recorded twice.
        const bool passedOver = std::find(notReadyElements.begin(), notReadyElements.end(), currentAdIndex) !=
                                notReadyElements.end();
        if (!passedOver && IsAdReadyAtIndex(currentAdIndex, true, requireHostContent, requireAssetContent)) {
            return queue[static_cast<std::size_t>(currentAdIndex)];
        }
        currentAdIndex = (currentAdIndex + 1) % length;
        if (++tries >= length) return nullptr;
    }
}

std::shared_ptr<AdData> AdQueue::FirstReadyElement(bool requireHostContent, bool requireAssetContent,
                                                   const std::function<bool(const AdData& ad)>& wanted)
{
    std::lock_guard lock(queueLock);
    for (int i = 0; i < static_cast<int>(queue.size()); ++i) {
        const auto& ad = queue[static_cast<std::size_t>(i)];
        // `wanted` goes first, which spares unwanted ads the filter's question. It runs under
        // queueLock and must not be empty.
        if (wanted(*ad) && IsAdReadyAtIndex(i, false, requireHostContent, requireAssetContent)) return ad;
    }
    return nullptr;
}

void AdQueue::Advance()
{
    {
        std::lock_guard lock(queueLock);
        ++currentAdIndex;
    }
    QueueNextAdForDownload();
}

bool AdQueue::Demand(const std::shared_ptr<AdData>& ad, const std::string& url, bool isContent)
{
    // A file waiting in line already counts for nothing; one being fetched, fetched or failed is still asked for,
    // so that this ad receives its path, but does not stop the scan: an ad whose creative is slow or failed must not
    // keep the ads behind it from being fetched.
    if (context->downloads.IsQueued(url)) return false;
    return context->downloads.QueueAssetDownload(url, isContent, ad, DownloadPriority);
}

void AdQueue::QueueNextAdForDownload()
{
    std::lock_guard lock(queueLock);
    for (const auto& ad : queue) {
        if (ad->ContentAssetReady() && ad->HostAssetReady()) continue;
        if (!IsAllowed(*ad)) continue;
        bool queued = false;
        if (!ad->ContentAssetReady()) queued = Demand(ad, ad->remoteContentAssetUrl, true);
        // Demand stands left of the || so that the host file is requested even when the content
        // file was just queued.
        if (!ad->HostAssetReady()) queued = Demand(ad, ad->remoteHostAssetUrl, false) || queued;
        if (queued) return;
    }
}

} // namespace Mirvalen::CrossPromo
