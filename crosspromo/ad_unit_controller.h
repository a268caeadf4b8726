// IAdUnitController: one ad unit's side of the service — it keeps the inventory a waterfalls source pushes, answers
// whether an ad is ready and builds ad objects. AdUnitControllerBase is the queue-driven form that every unit but
// more games uses: one AdQueue per placement; "available" means the placement's queue has an ad whose creative is on
// disk (a host page is not required), which the game asks every frame for the embedded square.
//
//   // given: std::shared_ptr<Mirvalen::CrossPromo::IAdUnitController> controller;
//   // given: std::vector<Mirvalen::CrossPromo::WaterfallEntry> entries;
//   controller->SetWaterfallsData(entries);          // replaces every queue, prefetches, makes the unit available
//   if (controller->IsAdAvailableForPlacement("default")) Use(controller->GetAdForPlacement("default"));
//
// Main thread only. A unit is unavailable until its first inventory and available from then on, also with an empty
// one (whose placements then have no ads).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/reflection/ordered_dictionary.h"
#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/ad_queue.h"
#include "crosspromo/cross_promo_context.h"
#include "crosspromo/waterfall_entry.h"

namespace Mirvalen::CrossPromo {

class IAdUnitController {
public:
    virtual ~IAdUnitController() = default;

    virtual bool IsAvailable() const = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
    // Null when nothing is ready.
    virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
    virtual void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) = 0;
    virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
    // After an impression: the placement's rotation moves on. An empty placement is an argument-null error (through
    // Exceptions::Throw) that changes nothing; a placement without a queue changes nothing.
    virtual void AdvanceQueue(const std::string& placement) = 0;
};

class AdUnitControllerBase : public IAdUnitController {
public:
    explicit AdUnitControllerBase(std::shared_ptr<CrossPromoContext> context);

    bool IsAvailable() const final { return isAvailable; }
    void Initialize() override {}
    void Deinitialize() override {}
    virtual AdUnit SupportedAdUnit() const = 0;
    // The base hands out nothing: each unit wraps its queue's next ad in its own ad class.
    std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) override;
    // Drops every queue (downloads asked for keep running), builds one queue per placement in the entries' order,
    // prefetches the first `adsDownloadedInAdvance` ads of each, and makes the unit available.
    void SetWaterfallsData(const std::vector<WaterfallEntry>& entries) override;
    bool IsAdAvailableForPlacement(const std::string& placement) final;
    void AdvanceQueue(const std::string& placement) final;

    // The placement's queue of the current inventory, or null.
    AdQueue* Queue(const std::string& placement);

protected:
    const std::shared_ptr<CrossPromoContext>& Context() const { return context; }

private:
    std::shared_ptr<CrossPromoContext> context;
    Reflection::OrderedDictionary<std::string, std::shared_ptr<AdQueue>> placementQueues;
    bool isAvailable = false;
};

// The controller of a queue-driven unit whose ad class is not part of this build: it keeps the unit's inventory,
// prefetches and answers availability, and hands out no ad.
class QueueAdUnitController final : public AdUnitControllerBase {
public:
    QueueAdUnitController(AdUnit unit, std::shared_ptr<CrossPromoContext> context)
        : AdUnitControllerBase(std::move(context)), unit(unit)
    {
    }
    AdUnit SupportedAdUnit() const override { return unit; }

private:
    AdUnit unit;
};

} // namespace Mirvalen::CrossPromo
