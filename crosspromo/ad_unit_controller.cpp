/*
 * Sorts a pushed inventory into one AdQueue per placement and answers availability and rotation
 * calls by looking the placement up there. SetWaterfallsData replaces the queues as a whole, so a
 * raw pointer obtained from Queue must not be kept across it.
 */
#include "crosspromo/ad_unit_controller.h"

#include <utility>

#include "core/exception_types.h"
#include "core/exceptions.h"

namespace Mirvalen::CrossPromo {

AdUnitControllerBase::AdUnitControllerBase(std::shared_ptr<CrossPromoContext> context) : context(std::move(context)) {}

std::shared_ptr<IAd> AdUnitControllerBase::GetAdForPlacement(const std::string&)
{
    return nullptr;
}

void AdUnitControllerBase::SetWaterfallsData(const std::vector<WaterfallEntry>& entries)
{
    placementQueues.Clear();
    for (const WaterfallEntry& entry : entries) {
        auto& queue = placementQueues[entry.targetPlacement];
        // The lookup with [] creates an empty slot for a placement not seen before; it is filled
        // here, so no null queue remains in the table.
        if (!queue) queue = std::make_shared<AdQueue>(entry.targetPlacement, context);
        queue->Add(AdData::FromWaterfallEntry(entry));
    }
    const AdUnitConfiguration* configuration = context->GetAdUnitConfiguration(SupportedAdUnit());
    const int inAdvance = configuration ? configuration->adsDownloadedInAdvance : 0;
    // Prefetching waits until all entries are sorted in. With placements A, B, A, the first queue
    // already holds both its ads.
    for (const auto& [placement, queue] : placementQueues) queue->StartDownloadingAssets(inAdvance);
    isAvailable = true;
}

AdQueue* AdUnitControllerBase::Queue(const std::string& placement)
{
    const auto* found = placementQueues.Find(placement);
    return found ? found->get() : nullptr;
}

bool AdUnitControllerBase::IsAdAvailableForPlacement(const std::string& placement)
{
    if (!isAvailable) return false;
    AdQueue* queue = Queue(placement);
    return queue && queue->IsNextAdAvailable(false, true);
}

void AdUnitControllerBase::AdvanceQueue(const std::string& placement)
{
    if (placement.empty()) {
        Exceptions::Throw(ArgumentNullException("placement", "Value cannot be null."));
        // Keeps an empty name from reaching the lookup if Throw hands control back.
        return;
    }
    if (AdQueue* queue = Queue(placement)) queue->Advance();
}

} // namespace Mirvalen::CrossPromo
