/*
 * Tells the type registry the names, fields, bases and interfaces of the cross-promotion types, so
 * that they can be found by name and read from or written to JSON. RegisterCrossPromoTypes is the
 * entry point; it goes from configuration records to interfaces, chain records, targets and scene
 * components, and calls RegisterQarnTypes for the ad-server connector on the way. The order
 * matters to its comments and should be kept: records come before the types that hold them, and
 * interfaces before the classes that implement them. The service comes last, with attributes for
 * the services it requires or has to follow.
 */
#include "crosspromo/register_cross_promo_types.h"

#include "core/config/config_node.h"
#include "core/content/content_types.h"
#include "core/services/core_service.h"
#include "core/services/service_attributes.h"
#include "core/json/serializer/json_attributes.h"
#include "crosspromo/ad_targets.h"
#include "crosspromo/click_targets.h"
#include "crosspromo/default_impression_target.h"
#include "crosspromo/displayed_ad_info.h"
#include "crosspromo/embedded_square_ad_player.h"
#include "crosspromo/icon_container.h"
#include "crosspromo/interactive_icons_ui_overlay.h"
#include "crosspromo/interactive_icons_ui_single_display.h"
#include "crosspromo/more_games_records.h"
#include "crosspromo/qarn/qarn_config_node.h"
#include "crosspromo/qarn/qarn_impression_target.h"
#include "crosspromo/qarn/qarn_records.h"
#include "crosspromo/qarn/qarn_waterfall_source.h"
#include "crosspromo/cross_promo_config_node.h"
#include "crosspromo/cross_promo_service.h"
#include "crosspromo/safe_area.h"
#include "crosspromo/waterfalls_source.h"
#include "platform/ui/document/visual_tree_asset.h"

namespace Mirvalen::CrossPromo {

namespace {
// Given to the registrations made directly in RegisterCrossPromoTypes and in UnitConfiguration;
// the connector's types carry QarnModule instead.
constexpr const char* Module = "Mirvalen.CrossPromo";

constexpr const char* QarnModule = "Mirvalen.CrossPromo.Qarn";
using Serialization::Json::SerializeToJsonAsAttribute;

// For unit configurations that add no registered field of their own: they get the placement and
// download fields through the AdUnitConfiguration base. A configuration with further fields has to
// be written out, as the embedded square's is. The template keyword is needed because the type
// returned by Class depends on T.
template <typename T>
void UnitConfiguration(Reflection::TypeRegistry& registry, std::string fullName)
{
    registry.Class<T>(std::move(fullName), Module).template Base<AdUnitConfiguration>();
}
// Registers the eight fields that the four queue elements have in common, so that they cannot
// drift apart in their JSON keys. Element must have members with exactly these names; the type of
// assets may differ from one element to the next. A field that only one unit has would need a
// registration outside this template.
template <typename Element>
void QueueElement(Reflection::TypeRegistry& registry, std::string fullName)
{
    // In each Field call the first string is the registered name and the attribute holds the key
    // on the wire. They can differ in more than style: mediaType is read from "app_type".
    registry.Class<Element>(std::move(fullName), QarnModule)
        .template Field<&Element::appId>("appId", SerializeToJsonAsAttribute{"app_id"})
        .template Field<&Element::appStoreProductPageId>("appStoreProductPageId",
                                                          SerializeToJsonAsAttribute{"app_store_product_page_id"})
        .template Field<&Element::alternativeClickUrl>("alternativeClickUrl",
                                                        SerializeToJsonAsAttribute{"alternative_click_url"})
        .template Field<&Element::appName>("appName", SerializeToJsonAsAttribute{"app_name"})
        .template Field<&Element::clickUrl>("clickUrl", SerializeToJsonAsAttribute{"click_url"})
        .template Field<&Element::impressionUrl>("impressionUrl", SerializeToJsonAsAttribute{"impression_url"})
        .template Field<&Element::mediaType>("mediaType", SerializeToJsonAsAttribute{"app_type"})
        .template Field<&Element::assets>("assets", SerializeToJsonAsAttribute{"assets"});
}

// The ad-server connector: its node, the records on the wire, its source and its impression target.
void RegisterQarnTypes(Reflection::TypeRegistry& registry)
{
    using namespace Qarn;
    // These fields have no JSON attribute, so their registered names are the keys in the
    // "CrossPromo.Qarn" node, such as "serviceUrl" or "queryForBanners". Changing one of these
    // strings still compiles, but settings already written under the old key would no longer
    // match. IVersionedConfigNode goes with the node's UpgradeVersion, which replaces the legacy
    // service address.
    registry.Class<QarnConfigNode>("Mirvalen.CrossPromo.Qarn.QarnConfigNode", QarnModule)
        .Base<ConfigNode>()
        .Implements<IVersionedConfigNode>()
        .Field<&QarnConfigNode::serviceUrl>("serviceUrl")
        .Field<&QarnConfigNode::appStoreId>("appStoreId")
        .Field<&QarnConfigNode::useDifferentAppIdInEditor>("useDifferentAppIdInEditor")
        .Field<&QarnConfigNode::applicationIdentifier>("applicationIdentifier")
        .Field<&QarnConfigNode::editorIdfa>("editorIdfa")
        .Field<&QarnConfigNode::bannerHtmlContainer>("bannerHtmlContainer")
        .Field<&QarnConfigNode::queryForBanners>("queryForBanners")
        .Field<&QarnConfigNode::queryForEmbeddedSquare>("queryForEmbeddedSquare")
        .Field<&QarnConfigNode::queryForInterstitials>("queryForInterstitials")
        .Field<&QarnConfigNode::queryForRewarded>("queryForRewarded");
    // The body of the queue request. The fields are written in this order, and the tests compare
    // the body as text, so moving a line here changes the expected string. The "ad_units" key
    // holds a list of unit names here, while the same key in the answer holds an object.
    registry.Class<QueuePayload>("Mirvalen.CrossPromo.Qarn.QueuePayload", QarnModule)
        .Field<&QueuePayload::idfa>("idfa", SerializeToJsonAsAttribute{"idfa"})
        .Field<&QueuePayload::idfv>("idfv", SerializeToJsonAsAttribute{"idfv"})
        .Field<&QueuePayload::appId>("appId", SerializeToJsonAsAttribute{"app_id"})
        .Field<&QueuePayload::regionCode>("regionCode", SerializeToJsonAsAttribute{"device_region"})
        .Field<&QueuePayload::deviceLanguage>("deviceLanguage", SerializeToJsonAsAttribute{"device_language"})
        .Field<&QueuePayload::adUnits>("adUnits", SerializeToJsonAsAttribute{"ad_units"});
    // The asset collections before the elements that hold them.
    registry.Class<BannerAssetCollection>("Mirvalen.CrossPromo.Qarn.BannerAssetCollection", QarnModule)
        .Field<&BannerAssetCollection::standardBannerUrl>("standardBannerUrl", SerializeToJsonAsAttribute{"standard"})
        .Field<&BannerAssetCollection::ipadBannerUrl>("ipadBannerUrl", SerializeToJsonAsAttribute{"ipad"});
    // A single video address, which CreativesOf uses as the creative; there is no page address, so
    // the entry's host asset stays empty.
    registry.Class<EmbeddedSquareAssetCollection>("Mirvalen.CrossPromo.Qarn.EmbeddedSquareAssetCollection", QarnModule)
        .Field<&EmbeddedSquareAssetCollection::videoUrl>("videoUrl", SerializeToJsonAsAttribute{"video"});
    // CreativesOf takes "html" as the host page and "video" as the creative, so swapping the two
    // keys would compile and exchange them in each entry.
    registry.Class<InterstitialAssetCollection>("Mirvalen.CrossPromo.Qarn.InterstitialAssetCollection", QarnModule)
        .Field<&InterstitialAssetCollection::htmlUrl>("htmlUrl", SerializeToJsonAsAttribute{"html"})
        .Field<&InterstitialAssetCollection::videoUrl>("videoUrl", SerializeToJsonAsAttribute{"video"});
    // The same two keys as the interstitial collection, but a separate type, so the two units can
    // change independently.
    registry.Class<RewardedAssetCollection>("Mirvalen.CrossPromo.Qarn.RewardedAssetCollection", QarnModule)
        .Field<&RewardedAssetCollection::htmlUrl>("htmlUrl", SerializeToJsonAsAttribute{"html"})
        .Field<&RewardedAssetCollection::videoUrl>("videoUrl", SerializeToJsonAsAttribute{"video"});
    // The four elements follow their asset collections and come before QueueAdUnits, whose lists
    // hold them.
    QueueElement<BannerQueueResponseElement>(registry, "Mirvalen.CrossPromo.Qarn.BannerQueueResponseElement");
    QueueElement<EmbeddedSquareQueueResponseElement>(registry,
                                                     "Mirvalen.CrossPromo.Qarn.EmbeddedSquareQueueResponseElement");
    QueueElement<InterstitialQueueResponseElement>(registry, "Mirvalen.CrossPromo.Qarn.InterstitialQueueResponseElement");
    QueueElement<RewardedQueueResponseElement>(registry, "Mirvalen.CrossPromo.Qarn.RewardedQueueResponseElement");
    // The keys must be the unit names that QueryServiceForAds puts in the request. They do not
    // follow the member names: the lists have plural names and singular keys, and embeddedSquares
    // is read from "video". A wrong key would leave its list unfilled, and Hand would report an
    // empty queue.
    registry.Class<QueueAdUnits>("Mirvalen.CrossPromo.Qarn.QueueAdUnits", QarnModule)
        .Field<&QueueAdUnits::banners>("banners", SerializeToJsonAsAttribute{"banner"})
        .Field<&QueueAdUnits::interstitials>("interstitials", SerializeToJsonAsAttribute{"interstitial"})
        .Field<&QueueAdUnits::rewarded>("rewarded", SerializeToJsonAsAttribute{"rewarded"})
        .Field<&QueueAdUnits::embeddedSquares>("embeddedSquares", SerializeToJsonAsAttribute{"video"});
    // The app id comes back under "app", although the request sends it as "app_id";
    // ProcessQueueResponse compares the two and only warns when they differ. An answer without
    // "ad_units" leaves queueAdUnits unset, which ProcessQueueResponse treats as an error.
    registry.Class<QueueResponse>("Mirvalen.CrossPromo.Qarn.QueueResponse", QarnModule)
        .Field<&QueueResponse::appId>("appId", SerializeToJsonAsAttribute{"app"})
        .Field<&QueueResponse::queueAdUnits>("queueAdUnits", SerializeToJsonAsAttribute{"ad_units"});
    // Here the identifiers travel as "tracking_idfa" and "tracking_idfv", whereas QueuePayload
    // sends "idfa" and "idfv". That is why QueuePayload registers its own three fields and does
    // not name this type as its base.
    registry.Class<PayloadBase>("Mirvalen.CrossPromo.Qarn.PayloadBase", QarnModule)
        .Field<&PayloadBase::idfa>("idfa", SerializeToJsonAsAttribute{"tracking_idfa"})
        .Field<&PayloadBase::idfv>("idfv", SerializeToJsonAsAttribute{"tracking_idfv"})
        .Field<&PayloadBase::appId>("appId", SerializeToJsonAsAttribute{"app_id"});
    // Takes the two identifiers and the app id from PayloadBase, which therefore comes first. Some
    // keys say something other than the member: adUnitType is sent as "placement_name",
    // clickTrackingUrl as "url" and assetUrl as "asset".
    registry.Class<EventPayload>("Mirvalen.CrossPromo.Qarn.EventPayload", QarnModule)
        .Base<PayloadBase>()
        .Field<&EventPayload::eventType>("eventType", SerializeToJsonAsAttribute{"event_type"})
        .Field<&EventPayload::adUnitType>("adUnitType", SerializeToJsonAsAttribute{"placement_name"})
        .Field<&EventPayload::promotedAppName>("promotedAppName", SerializeToJsonAsAttribute{"promoted_app_name"})
        .Field<&EventPayload::promotedAppId>("promotedAppId", SerializeToJsonAsAttribute{"promoted_app_id"})
        .Field<&EventPayload::promotedAppType>("promotedAppType", SerializeToJsonAsAttribute{"promoted_app_type"})
        .Field<&EventPayload::clickTrackingUrl>("clickTrackingUrl", SerializeToJsonAsAttribute{"url"})
        .Field<&EventPayload::assetUrl>("assetUrl", SerializeToJsonAsAttribute{"asset"});
    // The promoting app is called "source_app_id" on the wire. The keys of the answer below are
    // close but not the same, so they cannot be copied from one record to the other.
    registry.Class<SignRequest>("Mirvalen.CrossPromo.Qarn.SignRequest", QarnModule)
        .Field<&SignRequest::promotedAppId>("promotedAppId", SerializeToJsonAsAttribute{"promoted_app_id"})
        .Field<&SignRequest::promotingAppId>("promotingAppId", SerializeToJsonAsAttribute{"source_app_id"})
        .Field<&SignRequest::adUnit>("adUnit", SerializeToJsonAsAttribute{"ad_unit"})
        .Field<&SignRequest::apiVersion>("apiVersion", SerializeToJsonAsAttribute{"api_version"})
        .Field<&SignRequest::fidelityType>("fidelityType", SerializeToJsonAsAttribute{"fidelity_type"});
    // The app keys lack the "_id" ending of the request: "promoted_app" and "source_app".
    // QarnWaterfallSource makes one of these with default values for its signature callback and
    // does not read one from a server.
    registry.Class<SignResponse>("Mirvalen.CrossPromo.Qarn.SignResponse", QarnModule)
        .Field<&SignResponse::promotedAppId>("promotedAppId", SerializeToJsonAsAttribute{"promoted_app"})
        .Field<&SignResponse::promotingAppId>("promotingAppId", SerializeToJsonAsAttribute{"source_app"})
        .Field<&SignResponse::nonce>("nonce", SerializeToJsonAsAttribute{"nonce"})
        .Field<&SignResponse::signature>("signature", SerializeToJsonAsAttribute{"signature"})
        .Field<&SignResponse::campaignId>("campaignId", SerializeToJsonAsAttribute{"campaign_id"})
        .Field<&SignResponse::timestamp>("timestamp", SerializeToJsonAsAttribute{"timestamp"});

    // The full name is what the "waterfallsSource" setting of the "CrossPromo" node contains, so
    // changing this string breaks configurations that name it. The class registers no fields,
    // since its settings come from QarnConfigNode.
    registry.Class<QarnWaterfallSource>("Mirvalen.CrossPromo.Qarn.QarnWaterfallSource", QarnModule)
        .Implements<IWaterfallsSource>();
    // Joins the impression chain through its interface alone; unlike the source, it is not named
    // in the node.
    registry.Class<QarnImpressionTarget>("Mirvalen.CrossPromo.Qarn.QarnImpressionTarget", QarnModule)
        .Implements<IImpressionTarget>();
}

} // namespace

// The entry point, and the only function here with external linkage. A new type belongs in the
// section that keeps the order intact: after the records and interfaces it refers to, and before
// the types that refer to it.
void RegisterCrossPromoTypes(Reflection::TypeRegistry& registry)
{
    // The node's records before the node.
    registry.Enum<EmbeddedSquareBehaviourOnClick>("Mirvalen.CrossPromo.EmbeddedSquareBehaviourOnClick", Module)
        .Member("DoNothing", EmbeddedSquareBehaviourOnClick::DoNothing)
        .Member("ShowNextVideo", EmbeddedSquareBehaviourOnClick::ShowNextVideo)
        .Member("Hide", EmbeddedSquareBehaviourOnClick::Hide);
    // The texts are written separately from the enumerators, so renaming an enumerator in C++
    // leaves the registered name unchanged, and a new enumerator has no registered name until it
    // gets a line here.
    registry.Enum<EditorEventBehaviour>("Mirvalen.CrossPromo.EditorEventBehaviour", Module)
        .Member("SendSuccessEvents", EditorEventBehaviour::SendSuccessEvents)
        .Member("SendFailedEvents", EditorEventBehaviour::SendFailedEvents)
        .Member("DoNotSendEvents", EditorEventBehaviour::DoNotSendEvents);
    // The two fields shared by the six unit configurations below, which name this class as their
    // base. A field added here reaches all six; one added to a derived class needs its own
    // registration.
    registry.Class<AdUnitConfiguration>("Mirvalen.CrossPromo.AdUnitConfiguration", Module)
        .Field<&AdUnitConfiguration::defaultPlacementIdentifier>("defaultPlacementIdentifier")
        .Field<&AdUnitConfiguration::adsDownloadedInAdvance>("adsDownloadedInAdvance");
    // Written out instead of going through UnitConfiguration because it adds two fields. The type
    // of behaviourOnClick is the enum registered at the top, which has to come first.
    registry.Class<EmbeddedSquareAdUnitConfiguration>("Mirvalen.CrossPromo.EmbeddedSquareAdUnitConfiguration", Module)
        .Base<AdUnitConfiguration>()
        .Field<&EmbeddedSquareAdUnitConfiguration::behaviourOnClick>("behaviourOnClick")
        .Field<&EmbeddedSquareAdUnitConfiguration::nextVideoDelay>("nextVideoDelay");
    // These five differ from one another only in type and name. They stay separate classes so that
    // each unit can gain fields without changing the others.
    UnitConfiguration<BannerAdUnitConfiguration>(registry, "Mirvalen.CrossPromo.BannerAdUnitConfiguration");
    UnitConfiguration<InterstitialConfiguration>(registry, "Mirvalen.CrossPromo.InterstitialConfiguration");
    UnitConfiguration<RewardedConfiguration>(registry, "Mirvalen.CrossPromo.RewardedConfiguration");
    UnitConfiguration<MoreGamesConfiguration>(registry, "Mirvalen.CrossPromo.MoreGamesConfiguration");
    UnitConfiguration<InteractiveIconsConfiguration>(registry, "Mirvalen.CrossPromo.InteractiveIconsConfiguration");
    // Holds one configuration for each of the six units, which is why it follows them. The
    // waterfallsSource field selects the source by its registered type name, for example
    // "Mirvalen.CrossPromo.Qarn.QarnWaterfallSource". The fields carry no JSON attribute, so these
    // names are the keys of the node.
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
    // Clicks and impressions have separate interfaces and so form separate chains: a class that
    // should take part in both must implement and register both.
    registry.Interface<IClickTarget>("Mirvalen.CrossPromo.IClickTarget", Module);
    // Has to stand above DefaultImpressionTarget and the call to RegisterQarnTypes, because both
    // register a class that implements it.
    registry.Interface<IImpressionTarget>("Mirvalen.CrossPromo.IImpressionTarget", Module);

    // The records the chains hand on and the more-games page keeps; the record's JSON form is its log line.
    registry.Class<DisplayedAdInfo>("Mirvalen.CrossPromo.DisplayedAdInfo", Module)
        .Field<&DisplayedAdInfo::placementIdentifier>("placementIdentifier")
        .Field<&DisplayedAdInfo::creationId>("creationId")
        .Field<&DisplayedAdInfo::promotedAppId>("promotedAppId")
        .Field<&DisplayedAdInfo::promotedAppName>("promotedAppName")
        .Field<&DisplayedAdInfo::clickTrackingUrls>("clickTrackingUrls")
        .Field<&DisplayedAdInfo::impressionTrackingUrls>("impressionTrackingUrls")
        .Field<&DisplayedAdInfo::promotedMediaType>("promotedMediaType")
        .Field<&DisplayedAdInfo::appStoreProductPageId>("appStoreProductPageId")
        .Field<&DisplayedAdInfo::alternativeClickUrl>("alternativeClickUrl")
        .Field<&DisplayedAdInfo::bundleId>("bundleId")
        .Field<&DisplayedAdInfo::appStoreId>("appStoreId")
        .Field<&DisplayedAdInfo::useDefaultPage>("useDefaultPage")
        .Field<&DisplayedAdInfo::storeUrl>("storeUrl")
        .Field<&DisplayedAdInfo::webUrl>("webUrl")
        .Field<&DisplayedAdInfo::utmSource>("utmSource")
        .Field<&DisplayedAdInfo::alreadyClicked>("alreadyClicked");
    // A nested C++ type, registered with a dot in place of the scope operator. It comes before
    // CrossPromoClickTarget, which holds one of these beside the web and Google Play variants.
    registry.Class<CrossPromoClickTarget::AppStore>("Mirvalen.CrossPromo.CrossPromoClickTarget.AppStore", Module)
        .Field<&CrossPromoClickTarget::AppStore::url>("url")
        .Field<&CrossPromoClickTarget::AppStore::useDefaultPage>("useDefaultPage")
        .Field<&CrossPromoClickTarget::AppStore::appleId>("appleId")
        .Field<&CrossPromoClickTarget::AppStore::productPageId>("productPageId");
    // Only an address: a web target has neither a store identifier nor a default-page choice.
    registry.Class<CrossPromoClickTarget::Web>("Mirvalen.CrossPromo.CrossPromoClickTarget.Web", Module)
        .Field<&CrossPromoClickTarget::Web::url>("url");
    // Here the app is identified by bundleId, where the App Store variant uses appleId and a
    // product page id. utmSource exists in this variant alone.
    registry.Class<CrossPromoClickTarget::GooglePlay>("Mirvalen.CrossPromo.CrossPromoClickTarget.GooglePlay", Module)
        .Field<&CrossPromoClickTarget::GooglePlay::url>("url")
        .Field<&CrossPromoClickTarget::GooglePlay::useDefaultPage>("useDefaultPage")
        .Field<&CrossPromoClickTarget::GooglePlay::bundleId>("bundleId")
        .Field<&CrossPromoClickTarget::GooglePlay::utmSource>("utmSource");
    // One field for each destination, so a single record can describe the same game for both
    // stores and the web. The nested types are registered first for this reason.
    registry.Class<CrossPromoClickTarget>("Mirvalen.CrossPromo.CrossPromoClickTarget", Module)
        .Field<&CrossPromoClickTarget::appStore>("appStore")
        .Field<&CrossPromoClickTarget::web>("web")
        .Field<&CrossPromoClickTarget::googlePlay>("googlePlay");
    registry.Class<CrossPromoAnalyticsItem>("Mirvalen.CrossPromo.CrossPromoAnalyticsItem", Module)
        .Field<&CrossPromoAnalyticsItem::uri>("uri")
        .Field<&CrossPromoAnalyticsItem::method>("method");
    registry.Class<CrossPromoAnalytics>("Mirvalen.CrossPromo.CrossPromoAnalytics", Module)
        .Field<&CrossPromoAnalytics::onClick>("onClick")
        .Field<&CrossPromoAnalytics::onImpression>("onImpression");
    // A click concerns one game and so has a single platformId; the impression record below has
    // platformIds, since one report can cover several games.
    registry.Class<MoreGamesClickCallbackData>("Mirvalen.CrossPromo.MoreGamesClickCallbackData", Module)
        .Field<&MoreGamesClickCallbackData::type>("type")
        .Field<&MoreGamesClickCallbackData::platformId>("platformId");
    registry.Class<MoreGamesImpressionCallbackData>("Mirvalen.CrossPromo.MoreGamesImpressionCallbackData", Module)
        .Field<&MoreGamesImpressionCallbackData::type>("type")
        .Field<&MoreGamesImpressionCallbackData::platformIds>("platformIds");
    // Comes after the click-target and analytics records because its fields carry them together
    // with the page address.
    registry.Class<MoreGamesClickInfos>("Mirvalen.CrossPromo.MoreGamesClickInfos", Module)
        .Field<&MoreGamesClickInfos::htmlUrl>("htmlUrl")
        .Field<&MoreGamesClickInfos::clickTargets>("clickTargets")
        .Field<&MoreGamesClickInfos::analytics>("analytics");

    // The shipped targets of the two chains (the connector's impression target comes with the connector).
    registry.Class<ClickTargetUsingV3Waterfall>("Mirvalen.CrossPromo.ClickTargetUsingV3Waterfall", Module)
        .Implements<IClickTarget>();
    // Targets register an interface and no fields, so there is nothing in them to configure.
    // Leaving out the Implements call would still compile, but the service could then not find the
    // class as a click target.
    registry.Class<RedirectAndOpenStoreClickTarget>("Mirvalen.CrossPromo.RedirectAndOpenStoreClickTarget", Module)
        .Implements<IClickTarget>();
    registry.Class<DefaultClickTarget>("Mirvalen.CrossPromo.DefaultClickTarget", Module).Implements<IClickTarget>();
    // The general impression target; the connector adds a second class for the same interface in
    // the call below.
    registry.Class<DefaultImpressionTarget>("Mirvalen.CrossPromo.DefaultImpressionTarget", Module)
        .Implements<IImpressionTarget>();
    // Placed after the three interfaces because the connector's source and impression target
    // implement two of them.
    RegisterQarnTypes(registry);

    // The display the game's interface carries.
    Content::RegisterComponent<EmbeddedSquareAdPlayer>(registry, "Mirvalen.CrossPromo.EmbeddedSquareAdPlayer", Module)
        .Field<&EmbeddedSquareAdPlayer::renderTextureResolution>("renderTextureResolution")
        .Field<&EmbeddedSquareAdPlayer::rawImage>("rawImage");
    // The interactive icons' scene pieces, and the layout element their documents use.
    Content::RegisterComponent<InteractiveIconsUiSingleDisplay>(registry,
                                                                "Mirvalen.CrossPromo.InteractiveIconsUiSingleDisplay", Module)
        .Field<&InteractiveIconsUiSingleDisplay::loadAdAtStart>("loadAdAtStart")
        .Field<&InteractiveIconsUiSingleDisplay::priority>("priority")
        .Field<&InteractiveIconsUiSingleDisplay::image>("image")
        .Field<&InteractiveIconsUiSingleDisplay::canvasGroup>("canvasGroup");
    // Registered through RegisterComponent, like the other scene pieces, and not through Class,
    // which the plain records use. Only the fields listed are known to the registry, so another
    // member that should be set from a scene needs its own Field line.
    Content::RegisterComponent<IconContainer>(registry, "Mirvalen.CrossPromo.IconContainer", Module)
        .Field<&IconContainer::canvasGroup>("canvasGroup");
    // The last of the scene components. Its iconLayoutDocument is the document that can use the
    // SafeArea element registered next.
    Content::RegisterComponent<InteractiveIconsUiOverlay>(registry, "Mirvalen.CrossPromo.InteractiveIconsUiOverlay", Module)
        .Field<&InteractiveIconsUiOverlay::iconCount>("iconCount")
        .Field<&InteractiveIconsUiOverlay::showIconsOnStart>("showIconsOnStart")
        .Field<&InteractiveIconsUiOverlay::overrideIconSizeInLayout>("overrideIconSizeInLayout")
        .Field<&InteractiveIconsUiOverlay::iconSizeInMm>("iconSizeInMm")
        .Field<&InteractiveIconsUiOverlay::iconLayoutDocument>("iconLayoutDocument");
    // This goes to the interface's element types and not to the registry passed in, so it takes
    // effect outside that registry. SafeArea::TypeName is the name documents must use for the
    // element; taking it from the class keeps the two the same.
    Platform::UI::ElementTypes::Register<SafeArea>(SafeArea::TypeName);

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
