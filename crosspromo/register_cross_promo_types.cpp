#include "crosspromo/register_cross_promo_types.h"

#include "core/config/config_node.h"
#include "core/services/core_service.h"
#include "core/services/service_attributes.h"
#include "crosspromo/ad_targets.h"
#include "crosspromo/cross_promo_config_node.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/waterfalls_source.h"

namespace Mirvalen::CrossPromo {

namespace {
constexpr const char* Module = "Mirvalen.CrossPromo";

template <typename T>
void UnitConfiguration(Reflection::TypeRegistry& registry, std::string fullName)
{
    registry.Class<T>(std::move(fullName), Module).template Base<AdUnitConfiguration>();
}
} // namespace

void RegisterCrossPromoTypes(Reflection::TypeRegistry& registry)
{
    // The node's records before the node.
    registry.Enum<EmbeddedSquareBehaviourOnClick>("Mirvalen.CrossPromo.EmbeddedSquareBehaviourOnClick", Module)
        .Member("DoNothing", EmbeddedSquareBehaviourOnClick::DoNothing)
        .Member("ShowNextVideo", EmbeddedSquareBehaviourOnClick::ShowNextVideo)
        .Member("Hide", EmbeddedSquareBehaviourOnClick::Hide);
    registry.Enum<EditorEventBehaviour>("Mirvalen.CrossPromo.EditorEventBehaviour", Module)
        .Member("SendSuccessEvents", EditorEventBehaviour::SendSuccessEvents)
        .Member("SendFailedEvents", EditorEventBehaviour::SendFailedEvents)
        .Member("DoNotSendEvents", EditorEventBehaviour::DoNotSendEvents);
    registry.Class<AdUnitConfiguration>("Mirvalen.CrossPromo.AdUnitConfiguration", Module)
        .Field<&AdUnitConfiguration::defaultPlacementIdentifier>("defaultPlacementIdentifier")
        .Field<&AdUnitConfiguration::adsDownloadedInAdvance>("adsDownloadedInAdvance");
    registry.Class<EmbeddedSquareAdUnitConfiguration>("Mirvalen.CrossPromo.EmbeddedSquareAdUnitConfiguration", Module)
        .Base<AdUnitConfiguration>()
        .Field<&EmbeddedSquareAdUnitConfiguration::behaviourOnClick>("behaviourOnClick")
        .Field<&EmbeddedSquareAdUnitConfiguration::nextVideoDelay>("nextVideoDelay");
    UnitConfiguration<BannerAdUnitConfiguration>(registry, "Mirvalen.CrossPromo.BannerAdUnitConfiguration");
    UnitConfiguration<InterstitialConfiguration>(registry, "Mirvalen.CrossPromo.InterstitialConfiguration");
    UnitConfiguration<RewardedConfiguration>(registry, "Mirvalen.CrossPromo.RewardedConfiguration");
    UnitConfiguration<MoreGamesConfiguration>(registry, "Mirvalen.CrossPromo.MoreGamesConfiguration");
    UnitConfiguration<InteractiveIconsConfiguration>(registry, "Mirvalen.CrossPromo.InteractiveIconsConfiguration");
    registry.Class<CrossPromoConfigNode>("Mirvalen.CrossPromo.CrossPromoConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&CrossPromoConfigNode::waterfallsSource>("waterfallsSource")
        .Field<&CrossPromoConfigNode::embeddedSquareConfiguration>("embeddedSquareConfiguration")
        .Field<&CrossPromoConfigNode::bannerConfiguration>("bannerConfiguration")
        .Field<&CrossPromoConfigNode::interstitialConfiguration>("interstitialConfiguration")
        .Field<&CrossPromoConfigNode::rewardedConfiguration>("rewardedConfiguration")
        .Field<&CrossPromoConfigNode::moreGamesConfiguration>("moreGamesConfiguration")
        .Field<&CrossPromoConfigNode::interactiveIconsConfiguration>("interactiveIconsConfiguration")
        .Field<&CrossPromoConfigNode::iosSchemaTranslationUrl>("iosSchemaTranslationUrl")
        .Field<&CrossPromoConfigNode::maximumConcurrentDownloads>("maximumConcurrentDownloads")
        .Field<&CrossPromoConfigNode::editorEventBehaviour>("editorEventBehaviour");

    // What the service finds by type: the source named in the node, and every target class of the two chains.
    registry.Interface<IWaterfallsSource>("Mirvalen.CrossPromo.IWaterfallsSource", Module);
    registry.Interface<IClickTarget>("Mirvalen.CrossPromo.IClickTarget", Module);
    registry.Interface<IImpressionTarget>("Mirvalen.CrossPromo.IImpressionTarget", Module);

    // Known by its own class; a failed start does not fail the framework's.
    registry.Class<CrossPromoService>("Mirvalen.CrossPromo.CrossPromoService", Module)
        .Implements<ICoreService>()
        .Attribute(RequiredServicesAttribute{{"Mirvalen.Assets.IAssetsService"}})
        .Attribute(InitializeAfterServicesAttribute{{"Mirvalen.Consent.IConsentService",
                                                     "Mirvalen.Advertisements.IAdvertisingIdService",
                                                     "Mirvalen.Application.IApplicationMetadataService"}})
        .Attribute(ServiceInitializationConfigurationAttribute{false});
}

} // namespace Mirvalen::CrossPromo
