// AdQueue: the inventory of one placement of one unit, in the order the waterfalls source gave it, and the rotation
// that decides which ad comes next: ads in inventory order, cyclically, skipping installed apps and ads whose creatives
// are not on disk yet; an ad passed over because its creative was late is shown as soon as it has arrived ("catch
// up"), before the rotation goes on. Taking an ad does not move the rotation; Advance (the impression) does, and
// fetches the creatives of one more ad.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::CrossPromoContext> context;
//   Mirvalen::CrossPromo::AdQueue queue("default", context);
//   queue.StartDownloadingAssets(2);
//   if (auto ad = queue.GetNextReadyQueueElement(false, true)) Use(*ad);   // then, on its impression:
//   queue.Advance();
//
// Asking is not free of effects, by design: the availability test may record passed-over ads and move the
// rotation. A caught-up ad does not move the rotation, so its impression skips the ad the rotation was about to show
// once. Main thread only; `queueLock` guards each scan and is taken before the download manager's lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "crosspromo/cross_promo_context.h"
#include "crosspromo/waterfall_entry.h"

namespace Mirvalen::CrossPromo {

class AdQueue {
public:
    // The priority at which queues ask for their creatives.
    static constexpr int DownloadPriority = 2;

    AdQueue(std::string placementId, std::shared_ptr<CrossPromoContext> context);

    const std::string& PlacementId() const { return placementId; }
    void Add(std::shared_ptr<AdData> ad);
    std::size_t Count() const;
    int CurrentAdIndex() const;

    // Fetches the creatives of the first `adsDownloadedInAdvance` ads that need any.
    void StartDownloadingAssets(int adsDownloadedInAdvance);
    // The next ad to show, or null.
    std::shared_ptr<AdData> GetNextReadyQueueElement(bool requireHostContent, bool requireAssetContent);
    bool IsNextAdAvailable(bool requireHostContent, bool requireAssetContent)
    {
        return GetNextReadyQueueElement(requireHostContent, requireAssetContent) != nullptr;
    }
    // The first ad in inventory order that is ready, allowed and `wanted`, or null; the rotation is left alone.
    std::shared_ptr<AdData> FirstReadyElement(bool requireHostContent, bool requireAssetContent,
                                              const std::function<bool(const AdData& ad)>& wanted);
    // The rotation one further (no wrap here: the next request wraps), and one more ad's creatives fetched.
    void Advance();

private:
    bool IsAdReadyAtIndex(int index, bool addToNotReady, bool requireHostContent, bool requireAssetContent);
    bool IsAllowed(const AdData& ad) const;
    void QueueNextAdForDownload();
    // Asks for one file of `ad`; whether that put a new request in line (one to count as "queued").
    bool Demand(const std::shared_ptr<AdData>& ad, const std::string& url, bool isContent);

    std::string placementId;
    std::shared_ptr<CrossPromoContext> context;
    std::vector<std::shared_ptr<AdData>> queue;
    int currentAdIndex = 0;
    std::vector<int> notReadyElements;
    mutable std::recursive_mutex queueLock;
    bool isAnyAdReady = false;
};

} // namespace Mirvalen::CrossPromo
