/*
 * Enters the SDK layer's classes, enums and configuration nodes into the type registry under fixed
 * text names, each with its fields, base, interfaces and required services. RegisterSdkTypes is
 * the entry point and calls one function per area. Its order matters: the consent enums come
 * first, then the identifier services, then the consent types, then the services that name consent
 * as a requirement. The names are used as data elsewhere, in configuration, in JSON and in
 * requirement lists, so changing one here means changing it there too.
 */
#include "sdk/register_sdk_types.h"

#include "core/config/config_node.h"
#include "core/json/serializer/json_attributes.h"
#include "core/services/service_attributes.h"
#include "sdk/ads/ad_impression_tracker.h"
#include "sdk/ads/iron_source_provider.h"
#include "sdk/consent/consent_config_node.h"
#include "sdk/consent/consent_service.h"
#include "sdk/consent/usercentrics_config_node.h"
#include "sdk/consent/usercentrics_consent_result.h"
#include "sdk/consent/usercentrics_consent_view.h"
#include "sdk/consent/usercentrics_native_proxy.h"
#include "sdk/services/advertisements_service.h"
#include "sdk/services/advertising_id_config_node.h"
#include "sdk/services/advertising_id_service.h"
#include "sdk/services/application_metadata_service.h"
#include "sdk/services/facebook_service.h"
#include "sdk/services/firebase_remote_config_service.h"
#include "sdk/services/firebase_service.h"

namespace Mirvalen::Sdk {

namespace {

// The module given for every type in this file except the two ads types, which are registered
// under "Quorvex".
constexpr const char* Module = "Mirvalen";

// The consent records the identifier's types hold too.
void RegisterConsentRecords(Reflection::TypeRegistry& registry)
{
    using namespace Consent;
    // Members are paired with their names by hand, so a value added to the C++ enum stays unknown
    // to the registry until it gets a line here. The same holds for the other enums below.
    registry.Enum<ConsentType>("Mirvalen.Consent.ConsentType", Module)
        .Member("None", ConsentType::None)
        .Member("Legal", ConsentType::Legal)
        .Member("AdvertisingIdentifier", ConsentType::AdvertisingIdentifier)
        .Member("All", ConsentType::All);
    registry.Enum<ConsentStatus>("Mirvalen.Consent.ConsentStatus", Module)
        .Member("Unknown", ConsentStatus::Unknown)
        .Member("Granted", ConsentStatus::Granted)
        .Member("Denied", ConsentStatus::Denied);
}

void RegisterConsentTypes(Reflection::TypeRegistry& registry)
{
    using namespace Consent;
    // The consentViewTypeName field holds text, not a type, so a configured view is tied to its
    // class only through the name registered for that class.
    registry.Class<ConsentTypeViewConfiguration>("Mirvalen.Consent.ConsentTypeViewConfiguration", Module)
        .Field<&ConsentTypeViewConfiguration::consentType>("consentType")
        .Field<&ConsentTypeViewConfiguration::consentViewTypeName>("consentViewTypeName")
        .Field<&ConsentTypeViewConfiguration::askForConsentAutomatically>("askForConsentAutomatically");
    registry.Class<ConsentConfigNode>("Mirvalen.Consent.ConsentConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&ConsentConfigNode::consentTypeViewConfigurations>("consentTypeViewConfigurations")
        .Field<&ConsentConfigNode::consentViewDefinitions>("consentViewDefinitions");

    registry.Interface<IConsentView>("Mirvalen.Consent.IConsentView", Module);
    // The consent service makes views by the class name in the "consent" node. Renaming this entry
    // or the next one would leave existing configurations pointing at a view that cannot be found,
    // and the compiler would not notice.
    registry.Class<UsercentricsConsentView>("Mirvalen.Consent.UsercentricsConsentView", Module).Implements<IConsentView>();
    registry.Class<AdvertisingIdentifierConsentView>("Mirvalen.Consent.AdvertisingIdentifierConsentView", Module)
        .Implements<IConsentView>();

    // The consent platform's bridge: the view takes the first concrete wrapper registered.
    registry.Enum<UsercentricsPopupLayout>("Mirvalen.Consent.UsercentricsPopupLayout", Module)
        .Member("Default", UsercentricsPopupLayout::Default)
        .Member("Sheet", UsercentricsPopupLayout::Sheet)
        .Member("BottomPopup", UsercentricsPopupLayout::BottomPopup)
        .Member("CenterPopup", UsercentricsPopupLayout::CenterPopup)
        .Member("Fullscreen", UsercentricsPopupLayout::Fullscreen);
    registry.Enum<UsercentricsLoggerLevel>("Mirvalen.Consent.UsercentricsLoggerLevel", Module)
        .Member("None", UsercentricsLoggerLevel::None)
        .Member("Error", UsercentricsLoggerLevel::Error)
        .Member("Warning", UsercentricsLoggerLevel::Warning)
        .Member("Debug", UsercentricsLoggerLevel::Debug);
    // The field names are the keys of the "usercentrics" node. For example,
    // {"popupLayout":3,"shouldPauseVantle":false} sets these two fields, and the proxy later
    // passes them to the platform. Renaming a key here without the configuration would cut that
    // link.
    registry.Class<UsercentricsConfigNode>("Mirvalen.Consent.UsercentricsConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&UsercentricsConfigNode::settingsId>("settingsId")
        .Field<&UsercentricsConfigNode::ruleSetId>("ruleSetId")
        .Field<&UsercentricsConfigNode::popupLayout>("popupLayout")
        .Field<&UsercentricsConfigNode::shouldPauseVantle>("shouldPauseVantle")
        .Field<&UsercentricsConfigNode::loggerLevel>("loggerLevel")
        .Field<&UsercentricsConfigNode::forcePopupDisplay>("forcePopupDisplay");
    // These names must match the platform's answer. In
    // {"consents":[{"templateId":"a","status":true}]} the outer key belongs to
    // UsercentricsConsentResult and the inner two to this type.
    registry.Class<UsercentricsConsent>("Mirvalen.Consent.UsercentricsConsent", Module)
        .Field<&UsercentricsConsent::templateId>("templateId")
        .Field<&UsercentricsConsent::status>("status");
    registry.Class<UsercentricsConsentResult>("Mirvalen.Consent.UsercentricsConsentResult", Module)
        .Field<&UsercentricsConsentResult::consents>("consents")
        .Field<&UsercentricsConsentResult::shouldCollectConsent>("shouldCollectConsent");
    // This base has pure virtual methods, so it is not concrete and the view's search passes over
    // it to the Android wrapper below. Because the first concrete wrapper wins, another
    // implementation registered ahead of that one would replace it for every view.
    registry.Class<UsercentricsNativeProxyWrapper>("Mirvalen.Consent.UsercentricsNativeProxyWrapper", Module);
    registry.Class<AndroidUsercentricsNativeProxyWrapper>("Mirvalen.Consent.AndroidUsercentricsNativeProxyWrapper",
                                                          Module)
        .Base<UsercentricsNativeProxyWrapper>();

    // The requirement list is empty, so the service's place after the identifier services is not
    // declared here; it rests on the call order in RegisterSdkTypes.
    registry.Class<ConsentService>("Mirvalen.Consent.ConsentService", Module)
        .Base<CoreService>()
        .Implements<IConsentService>()
        .Attribute(RequiredServicesAttribute{{}});
}

void RegisterAdvertisingIdentifierTypes(Reflection::TypeRegistry& registry)
{
    using namespace Advertisements;
    using Serialization::Json::DontSerializeToJsonAttribute;
    // The attribute sits on editorAdvertisingId alone. The masking switch and the editor consent
    // status are written to JSON, while the editor's identifier is left out.
    registry.Class<AdvertisingIdConfigNode>("Mirvalen.Advertisements.AdvertisingIdConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&AdvertisingIdConfigNode::maskAdvertisingIdConsentValueWhenNotRequired>(
            "maskAdvertisingIdConsentValueWhenNotRequired")
        .Field<&AdvertisingIdConfigNode::editorAdvertisingIdConsentStatus>("editorAdvertisingIdConsentStatus")
        .Field<&AdvertisingIdConfigNode::editorAdvertisingId>("editorAdvertisingId", DontSerializeToJsonAttribute{});
    registry.Class<AdvertisingIdentifierStatus>("Mirvalen.Advertisements.AdvertisingIdentifierStatus", Module)
        .Field<&AdvertisingIdentifierStatus::advertisingIdentifier>("advertisingIdentifier")
        .Field<&AdvertisingIdentifierStatus::errorMessage>("errorMessage")
        .Field<&AdvertisingIdentifierStatus::isSupported>("isSupported");
    // The node's only field is kept out of JSON, so writing this node stores none of its content.
    registry.Class<AdvertisementsConfigNode>("Mirvalen.Advertisements.AdvertisementsConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&AdvertisementsConfigNode::editorAdvertisementIdentifierStatus>("editorAdvertisementIdentifierStatus",
                                                                               DontSerializeToJsonAttribute{});

    // The identifier service before the consent view that asks it is ever shown; both start with nothing to do.
    registry.Class<AdvertisingIdService>("Mirvalen.Advertisements.AdvertisingIdService", Module)
        .Base<CoreService>()
        .Implements<IAdvertisingIdService>();
    // Only the base is named here; the link to IAdvertisingIdService comes from the
    // AdvertisingIdService entry, which is registered just before.
    registry.Class<AndroidAdvertisingIdService>("Mirvalen.Advertisements.AndroidAdvertisingIdService", Module)
        .Base<AdvertisingIdService>();

    registry.Class<AdvertisingIdentifierStatusProvider>("Mirvalen.Advertisements.AdvertisingIdentifierStatusProvider",
                                                        Module);
    // As with the consent bridge, a general type is registered first and the Android one names it
    // as its base, so the Android provider can be found through the general type.
    registry.Class<AndroidAdvertisingIdentifierStatusProvider>(
                "Mirvalen.Advertisements.AndroidAdvertisingIdentifierStatusProvider", Module)
        .Base<AdvertisingIdentifierStatusProvider>();
    registry.Class<AdvertisementsService>("Mirvalen.Advertisements.AdvertisementsService", Module)
        .Base<CoreService>()
        .Implements<IAdvertisementsService>();
}

// Analytics first: remote configuration and crash reporting require it, and it requires consent.
void RegisterFirebaseTypes(Reflection::TypeRegistry& registry)
{
    using namespace Firebase;
    // Shared by the remote configuration and crash reporting entries below, so both name the same
    // requirement. It is the interface's registered name, not that of the FirebaseService class.
    const std::string firebaseService = "Mirvalen.Firebase.IFirebaseService";
    registry.Class<AndroidFirebase>("Mirvalen.Firebase.AndroidFirebase", Module).Implements<IFirebase>();
    // The requirement is plain text and the compiler does not check it; it has to match the name
    // under which the consent service's interface is registered.
    registry.Class<FirebaseService>("Mirvalen.Firebase.FirebaseService", Module)
        .Base<CoreService>()
        .Implements<IFirebaseService>()
        .Attribute(RequiredServicesAttribute{{"Mirvalen.Consent.IConsentService"}});

    registry.Enum<RemoteConfigEditorMode>("Mirvalen.Firebase.RemoteConfigEditorMode", Module)
        .Member("Disabled", RemoteConfigEditorMode::Disabled)
        .Member("UseAndroidConfiguration", RemoteConfigEditorMode::UseAndroidConfiguration)
        .Member("UseWebglConfiguration", RemoteConfigEditorMode::UseWebglConfiguration);
    // No field here carries the attribute that keeps it out of JSON, so all five, apiKey included,
    // are part of the node's stored form.
    registry.Class<FirebaseRemoteConfigConfigNode>("Mirvalen.Firebase.FirebaseRemoteConfigConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&FirebaseRemoteConfigConfigNode::remoteConfigEditorMode>("remoteConfigEditorMode")
        .Field<&FirebaseRemoteConfigConfigNode::appId>("appId")
        .Field<&FirebaseRemoteConfigConfigNode::apiKey>("apiKey")
        .Field<&FirebaseRemoteConfigConfigNode::projectId>("projectId")
        .Field<&FirebaseRemoteConfigConfigNode::coreDiffKey>("coreDiffKey");
    // This class and AndroidFirebase have neither the CoreService base nor a requirement list. The
    // ordering is declared on the services, FirebaseRemoteConfigService and FirebaseService.
    registry.Class<AndroidFirebaseRemoteConfig>("Mirvalen.Firebase.AndroidFirebaseRemoteConfig", Module)
        .Implements<IFirebaseRemoteConfig>();
    registry.Class<FirebaseRemoteConfigService>("Mirvalen.Firebase.FirebaseRemoteConfigService", Module)
        .Base<CoreService>()
        .Implements<IFirebaseRemoteConfigService>()
        .Attribute(RequiredServicesAttribute{{firebaseService}});

    // It names only the analytics service. Consent still comes earlier, because FirebaseService
    // itself requires the consent service: the chain is consent, analytics, crash reporting.
    registry.Class<AndroidFirebaseCrashlyticsService>("Mirvalen.Firebase.AndroidFirebaseCrashlyticsService", Module)
        .Base<CoreService>()
        .Implements<IFirebaseCrashlyticsService>()
        .Attribute(RequiredServicesAttribute{{firebaseService}});
}

void RegisterApplicationMetadataTypes(Reflection::TypeRegistry& registry)
{
    using namespace Application;
    // One entry per language: a language code with its own pair of URLs. The field names are the
    // JSON keys, so they have to stay in step with stored configurations.
    registry.Class<LocalizedPrivacyPolicyUrls>("Mirvalen.Application.LocalizedPrivacyPolicyUrls", Module)
        .Field<&LocalizedPrivacyPolicyUrls::isoLanguageCode>("isoLanguageCode")
        .Field<&LocalizedPrivacyPolicyUrls::privacyPolicyUrl>("privacyPolicyUrl")
        .Field<&LocalizedPrivacyPolicyUrls::termsOfServiceUrl>("termsOfServiceUrl");
    // Only the URLs are stored in the configuration; the rest is set where the node is made.
    using Serialization::Json::DontSerializeToJsonAttribute;
    // The only node in this file that also implements IVersionedConfigNode. Of its six fields,
    // termsOfServiceUrl, privacyPolicyUrl and localizedUrls go to JSON; companyIndex,
    // advertisingAttributionReportEndpoint and appStoreId are marked to stay out, so they are lost
    // if the node is written and read back.
    registry.Class<ApplicationMetadataConfigNode>("Mirvalen.Application.ApplicationMetadataConfigNode", Module)
        .Base<ConfigNode>()
        .Implements<IVersionedConfigNode>()
        .Field<&ApplicationMetadataConfigNode::companyIndex>("companyIndex", DontSerializeToJsonAttribute{})
        .Field<&ApplicationMetadataConfigNode::termsOfServiceUrl>("termsOfServiceUrl")
        .Field<&ApplicationMetadataConfigNode::privacyPolicyUrl>("privacyPolicyUrl")
        .Field<&ApplicationMetadataConfigNode::localizedUrls>("localizedUrls")
        .Field<&ApplicationMetadataConfigNode::advertisingAttributionReportEndpoint>(
            "advertisingAttributionReportEndpoint", DontSerializeToJsonAttribute{})
        .Field<&ApplicationMetadataConfigNode::appStoreId>("appStoreId", DontSerializeToJsonAttribute{});
    registry.Class<ApplicationMetadataService>("Mirvalen.Application.ApplicationMetadataService", Module)
        .Base<CoreService>()
        .Implements<IApplicationMetadataService>()
        .Attribute(RequiredServicesAttribute{{}});
}

// The social network's SDK starts once the consent situation is known: after the consent and identifier services.
void RegisterSocialTypes(Reflection::TypeRegistry& registry)
{
    using namespace Social;
    // All eight fields are open to JSON. A field added to the class but not listed here would not
    // be known to the registry.
    registry.Class<FacebookConfigNode>("Mirvalen.Social.FacebookConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&FacebookConfigNode::appId>("appId")
        .Field<&FacebookConfigNode::displayName>("displayName")
        .Field<&FacebookConfigNode::clientToken>("clientToken")
        .Field<&FacebookConfigNode::initializeAutomatically>("initializeAutomatically")
        .Field<&FacebookConfigNode::cookie>("cookie")
        .Field<&FacebookConfigNode::status>("status")
        .Field<&FacebookConfigNode::xfbml>("xfbml")
        .Field<&FacebookConfigNode::enableContentProvider>("enableContentProvider");
    // Both requirements are named because neither brings in the other: the consent service
    // declares no requirements, and the identifier service has no requirement attribute at all.
    registry.Class<FacebookService>("Mirvalen.Social.FacebookService", Module)
        .Base<CoreService>()
        .Implements<IFacebookService>()
        .Attribute(RequiredServicesAttribute{
            {"Mirvalen.Consent.IConsentService", "Mirvalen.Advertisements.IAdvertisingIdService"}});
}

} // namespace

// The mediation adapter and its impression tracker: the attribution start reports which mediation the build has.
void RegisterAdsTypes(Reflection::TypeRegistry& registry)
{
    // These two are registered by name only, without base, interface or fields, so the registry
    // can tell that they exist but describes nothing about them. Removing a line would make the
    // build look as if it lacked that part of the mediation.
    registry.Class<Quorvex::Tidewell::IronSourceProvider>("Quorvex.Tidewell.IronSourceProvider", "Quorvex");
    registry.Class<Quorvex::Tidewell::AdImpressionTracker>("Quorvex.Tidewell.AdImpressionTracker", "Quorvex");
}

void RegisterSdkTypes(Reflection::TypeRegistry& registry)
{
    // ConsentStatus and ConsentType have to be known before the identifier's types, which hold
    // them, and those come before the rest of the consent types. That is why the consent area is
    // split into two calls.
    RegisterConsentRecords(registry);
    // The identifier's services before the consent service, which reads its status and whose view asks it.
    RegisterAdvertisingIdentifierTypes(registry);
    RegisterConsentTypes(registry);
    // Follows the consent types, whose service the analytics service requires.
    RegisterFirebaseTypes(registry);
    RegisterApplicationMetadataTypes(registry);
    // Comes after both services that FacebookService requires, the identifier service and the
    // consent service, have been registered above.
    RegisterSocialTypes(registry);
    RegisterAdsTypes(registry);
}

} // namespace Mirvalen::Sdk
