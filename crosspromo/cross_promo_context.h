// CrossPromoContext: what the cross-promotion service shares with its unit controllers and their ad queues — the
// configuration node read at start, the installed-app filter and the creative download manager. The service owns it;
// controllers and queues hold it, so none of them reaches back into the service.
//
//   auto context = std::make_shared<Mirvalen::CrossPromo::CrossPromoContext>();
//   context->configNode = std::make_shared<Mirvalen::CrossPromo::CrossPromoConfigNode>();
//   bool allowed = context->CanShowAd({.bundleId = "com.example.two"});
//
// Main thread only, like the service.
#pragma once

#include <memory>

#include "crosspromo/ad_filter.h"
#include "crosspromo/assets_download_manager.h"
#include "crosspromo/cross_promo_config_node.h"

namespace Mirvalen::CrossPromo {

struct CrossPromoContext {
    // The node read at the service's start; null before and after.
    std::shared_ptr<const CrossPromoConfigNode> configNode;
    std::shared_ptr<IAdFilter> adFilter = std::make_shared<LocalAdFilter>();
    AssetsDownloadManager downloads;

    // False without a filter, else the filter's answer.
    bool CanShowAd(const AdFilterArgs& args) const { return adFilter && adFilter->CanShowAd(args); }
    // Null without a node.
    const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const
    {
        return configNode ? configNode->GetAdUnitConfiguration(adUnit) : nullptr;
    }
};

} // namespace Mirvalen::CrossPromo
