// CrossPromoService: the framework service that shows ads for the maker's other games. It owns one controller per ad
// unit, the installed-app filter, the creative download manager and the two priority-ordered chains of click and
// impression targets; its inventory comes from the waterfalls source that the "CrossPromo" node names by type. It is a
// keyless service: Core creates and starts it, and clients find it by its class.
//
//   auto service = Mirvalen::Core::GetService<Mirvalen::CrossPromo::CrossPromoService>();
//   if (service && service->IsAdAvailable(Mirvalen::CrossPromo::AdUnit::EmbeddedSquare)) {
//       Use(service->GetAd(Mirvalen::CrossPromo::AdUnit::EmbeddedSquare));
//   }
//
// Start: "[CP] INITIALIZING" in the engine log, the node read, the source created. Without a usable source (none
// named, or a name that is not a registered IWaterfallsSource) it logs why and stays uninitialised and inert: nothing
// is ever available, GetAd gives null and a click ends unhandled. IsInitialized turns true once the source exists,
// before the targets and controllers start. Until the source first pushes inventory, every availability question
// answers false.
//
// Typed forms (IsAdAvailable<T>, GetAd<T>, GetAdsInBulk<T>) take an ad class that names its unit (`T::Unit`) and give
// an ad only when it is of that class. Main thread only; the chains go on on the main thread and never end in an
// error.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/services/core_service.h"
#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/ad_filter.h"
#include "crosspromo/ad_targets.h"
#include "crosspromo/ad_unit_controller.h"
#include "crosspromo/assets_download_manager.h"
#include "crosspromo/cross_promo_config_node.h"
#include "crosspromo/cross_promo_context.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/more_games_controller.h"
#include "crosspromo/waterfalls_source.h"
#include "platform/weak_anchor.h"

namespace Mirvalen::CrossPromo {

// An ad class the typed queries accept: an IAd that names its unit.
template <typename T>
concept UnitAd = std::derived_from<T, IAd> && requires {
    { T::Unit } -> std::convertible_to<AdUnit>;
};

class CrossPromoService final : public virtual ICoreService, public ICrossPromoService {
public:
    // Makes the controller of one queue-driven unit (every unit but more games).
    using ControllerFactory =
        std::function<std::shared_ptr<IAdUnitController>(AdUnit unit, std::shared_ptr<CrossPromoContext> context)>;

    CrossPromoService();
    // With other controllers for the queue-driven units (the shipped ones: the embedded square's, the web-view
    // units' and the interactive icons' controllers).
    explicit CrossPromoService(const ControllerFactory& makeController);
    ~CrossPromoService() override;
    CrossPromoService(const CrossPromoService&) = delete;
    CrossPromoService& operator=(const CrossPromoService&) = delete;

    bool IsInitialized() const override { return isInitialized; }
    void Initialize() override;
    void Deinitialize() override;

    // At the unit's default placement; false without a node or a configuration of the unit.
    bool IsAdAvailable(AdUnit adUnit) override;
    // False for an empty placement.
    bool IsAdAvailable(AdUnit adUnit, const std::string& placement);
    // At the unit's default placement; null without a node.
    std::shared_ptr<IAd> GetAd(AdUnit adUnit) override;
    std::shared_ptr<IAd> GetAd(AdUnit adUnit, const std::string& placement);

    template <UnitAd T>
    bool IsAdAvailable()
    {
        return IsAdAvailable(T::Unit);
    }
    template <UnitAd T>
    bool IsAdAvailable(const std::string& placement)
    {
        return IsAdAvailable(T::Unit, placement);
    }
    template <UnitAd T>
    std::shared_ptr<T> GetAd()
    {
        return std::dynamic_pointer_cast<T>(GetAd(T::Unit));
    }
    template <UnitAd T>
    std::shared_ptr<T> GetAd(const std::string& placement)
    {
        return std::dynamic_pointer_cast<T>(GetAd(T::Unit, placement));
    }
    // Exactly `count` entries, each from one GetAd at the default placement (entries may be null).
    template <UnitAd T>
    std::vector<std::shared_ptr<T>> GetAdsInBulk(std::size_t count)
    {
        std::vector<std::shared_ptr<T>> ads(count);
        for (auto& ad : ads) ad = GetAd<T>();
        return ads;
    }

    // Null without a node. A value outside the six units is an argument-out-of-range error naming "adUnit".
    const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const;
    // The more-games controller for MoreGames. A value outside the six units is an argument-out-of-range error.
    std::shared_ptr<IAdUnitController> GetAdUnitController(AdUnit adUnit) const;
    // The installed-app filter's answer.
    bool CanShowAd(const AdFilterArgs& args) const { return context->CanShowAd(args); }

    // Runs the click targets, highest priority first, until one answers true; `done` gets whether one did, once, on
    // the main thread (inside the call when every target answers at once).
    void ExecuteClickAsync(AdUnit adUnit, DisplayedAdInfo info, std::function<void(bool handled)> done);
    // Moves the placement's rotation on when `doAdvanceQueue`, then runs the impression targets the same way,
    // detached: nobody waits for the result.
    void ExecuteImpression(AdUnit adUnit, DisplayedAdInfo info, bool doAdvanceQueue);

    const std::shared_ptr<IWaterfallsSource>& WaterfallsSource() const { return waterfallsSource; }
    CrossPromo::AssetsDownloadManager& AssetsDownloadManager() { return context->downloads; }

private:
    bool CreateWaterfallsSource(const std::string& typeName);
    void CreateTargets();
    std::vector<IAdUnitController*> ControllersInStartOrder() const;

    std::shared_ptr<CrossPromoContext> context = std::make_shared<CrossPromoContext>();
    std::shared_ptr<IAdUnitController> embeddedSquareController;
    std::shared_ptr<IAdUnitController> bannerController;
    std::shared_ptr<IAdUnitController> interstitialController;
    std::shared_ptr<IAdUnitController> rewardedController;
    std::shared_ptr<MoreGamesController> moreGamesController = std::make_shared<MoreGamesController>(context);
    std::shared_ptr<IAdUnitController> interactiveIconsController;
    std::shared_ptr<IWaterfallsSource> waterfallsSource;
    std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets;
    std::vector<std::shared_ptr<IClickTarget>> clickTargets;
    bool isInitialized = false;
    Platform::WeakAnchor<CrossPromoService> anchor{this};
};

} // namespace Mirvalen::CrossPromo
