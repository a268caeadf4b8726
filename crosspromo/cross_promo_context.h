// CrossPromoContext: what the cross-promotion service shares with its unit controllers, their ad queues and ad objects
// — the configuration node read at start, the installed-app filter, the creative download manager, and the service's
// click and impression chains. The service owns it; the others hold it, so none of them reaches back into the service
// (an ad object may outlive the service: its chains then do nothing).
//
//   auto context = std::make_shared<Mirvalen::CrossPromo::CrossPromoContext>();
//   context->configNode = std::make_shared<Mirvalen::CrossPromo::CrossPromoConfigNode>();
//   bool allowed = context->CanShowAd({.bundleId = "com.example.two"});
//
// Main thread only, like the service.
#pragma once

#include <functional>
#include <memory>

#include "crosspromo/ad_filter.h"
#include "core/services/cross_promo_service_interface.h"
#include "crosspromo/assets_download_manager.h"
#include "crosspromo/cross_promo_config_node.h"
#include "crosspromo/displayed_ad_info.h"

namespace Mirvalen::CrossPromo {

struct CrossPromoContext {
    // The node read at the service's start; null before and after.
    std::shared_ptr<const CrossPromoConfigNode> configNode;
    std::shared_ptr<IAdFilter> adFilter = std::make_shared<LocalAdFilter>();
    AssetsDownloadManager downloads;
    // The service's ExecuteClickAsync and ExecuteImpression; set by the service, empty in a context of its own.
    std::function<void(AdUnit, DisplayedAdInfo, std::function<void(bool handled)>)> executeClick;
    std::function<void(AdUnit, DisplayedAdInfo, bool doAdvanceQueue)> executeImpression;

    // False without a filter, else the filter's answer.
    bool CanShowAd(const AdFilterArgs& args) const { return adFilter && adFilter->CanShowAd(args); }
    // Null without a node.
    const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const
    {
        return configNode ? configNode->GetAdUnitConfiguration(adUnit) : nullptr;
    }
};

} // namespace Mirvalen::CrossPromo
