// The "CrossPromo" configuration node: which waterfalls source feeds the service, one configuration per ad unit, and
// the limit of simultaneous creative downloads.
//
//   auto node = Core::Config()->GetDeserializedPropertyTree<CrossPromoConfigNode>(CrossPromoConfigNode::ConfigKey);
//   const AdUnitConfiguration* banner = node->GetAdUnitConfiguration(AdUnit::Banner);
//   Use(banner->defaultPlacementIdentifier, node->embeddedSquareConfiguration.nextVideoDelay);
//
// Plain values with the defaults of a new node, so keys missing from the document keep them. `waterfallsSource` is a
// type name that may come from a remote patch: the service creates it only when it names a registered type that
// implements IWaterfallsSource.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/config/config_node.h"
#include "core/services/cross_promo_service_interface.h"

namespace Mirvalen::CrossPromo {

enum class EmbeddedSquareBehaviourOnClick : std::int32_t { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };
// What the desktop editor does with ad events; not read on a device.
enum class EditorEventBehaviour : std::int32_t { SendSuccessEvents = 0, SendFailedEvents = 1, DoNotSendEvents = 2 };

class AdUnitConfiguration {
public:
    virtual ~AdUnitConfiguration() = default;

    // The placement used when a caller names none.
    std::string defaultPlacementIdentifier = "default";
    // How many ads of each placement queue have their creatives fetched as soon as inventory arrives.
    int adsDownloadedInAdvance = 1;
};

class EmbeddedSquareAdUnitConfiguration : public AdUnitConfiguration {
public:
    EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }

    EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
    // Seconds between a click and the next video.
    float nextVideoDelay = 0.5f;
};

class BannerAdUnitConfiguration : public AdUnitConfiguration {};
class InterstitialConfiguration : public AdUnitConfiguration {};
class RewardedConfiguration : public AdUnitConfiguration {};
class MoreGamesConfiguration : public AdUnitConfiguration {};
class InteractiveIconsConfiguration : public AdUnitConfiguration {};

class CrossPromoConfigNode : public ConfigNode {
public:
    static constexpr std::string_view ConfigKey = "CrossPromo";
    // Sent to the web-view units' page to stop its video.
    static constexpr std::string_view VideoPauseJsCallString = "document.getElementById('main_video').pause();";

    // Full type name of the IWaterfallsSource to create; empty: none.
    std::string waterfallsSource;
    EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
    BannerAdUnitConfiguration bannerConfiguration;
    InterstitialConfiguration interstitialConfiguration;
    RewardedConfiguration rewardedConfiguration;
    MoreGamesConfiguration moreGamesConfiguration;
    InteractiveIconsConfiguration interactiveIconsConfiguration;
    // Scheme translations of another platform's store links; not read here.
    std::string iosSchemaTranslationUrl;
    int maximumConcurrentDownloads = 3;
    EditorEventBehaviour editorEventBehaviour = EditorEventBehaviour::SendSuccessEvents;

    std::string Key() const override { return std::string(ConfigKey); }

    // The unit's configuration. A value outside the six units is an argument-out-of-range error naming "adUnit"
    // (reported through Exceptions::Throw; null when only reported).
    const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const;
};

} // namespace Mirvalen::CrossPromo
