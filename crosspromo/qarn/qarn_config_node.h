// QarnConfigNode: the node "CrossPromo.Qarn" that the ad-server connector reads — the server's base address, the
// banner host page and which ad units to ask the server for.
//
//   auto node = Core::Config()->GetDeserializedPropertyTree<Mirvalen::CrossPromo::Qarn::QarnConfigNode>(
//       Mirvalen::CrossPromo::Qarn::QarnConfigNode::ConfigKey);
//   if (node->queryForBanners) Use(node->serviceUrl);
//
// `serviceUrl` names the server by scheme and host: the connector posts to "api/queue" and "api/event" directly
// under it (any path of its own is replaced). The editor-only fields are kept so that documents keep their shape;
// nothing on a device reads them.
#pragma once

#include <string>
#include <string_view>

#include "core/config/config_node.h"

namespace Mirvalen::CrossPromo::Qarn {

class QarnConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr std::string_view ConfigKey = "CrossPromo.Qarn";
    // No ad server of ours exists yet: the defaults use a reserved name that resolves nowhere, so nothing of the
    // device reaches a host nobody chose. A deployment sets its server in the configuration.
    static constexpr std::string_view DefaultServiceUrl = "https://qarn.invalid/";
    // The plain-HTTP form older documents carry.
    static constexpr std::string_view LegacyServiceUrl = "http://qarn.invalid/";
    static constexpr std::string_view DefaultBannerHtmlContainer = "https://cdn.invalid/test/banner.html";

    std::string serviceUrl{DefaultServiceUrl};
    // No longer used: the application metadata gives the application's identifier.
    std::string appStoreId;
    bool useDifferentAppIdInEditor = false;
    std::string applicationIdentifier;
    std::string editorIdfa = "11122233-0000-0000-0000-000000000000";
    // The host page of every banner ad.
    std::string bannerHtmlContainer{DefaultBannerHtmlContainer};
    bool queryForBanners = true;
    bool queryForEmbeddedSquare = true;
    bool queryForInterstitials = true;
    bool queryForRewarded = true;

    std::string Key() const override { return std::string(ConfigKey); }
    // The legacy plain-HTTP base becomes the HTTPS one; true when it did.
    bool UpgradeVersion() override;
};

} // namespace Mirvalen::CrossPromo::Qarn
