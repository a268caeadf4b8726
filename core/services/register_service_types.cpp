/*
 * Describes the service interfaces to the type registry so that services can be configured, found
 * and ordered without compile-time knowledge of their implementations. Two helpers cover the
 * common shapes: a keyed interface carries a configuration path and a default type name, an
 * identifying one only a marker. RegisterServiceTypes runs them in a fixed sequence, with base
 * contracts ahead of the interfaces built on them. That sequence is behaviour, not layout, because
 * it settles ties in the start order. Implementations are registered elsewhere and must come
 * afterwards.
 */
#include "core/services/register_service_types.h"

#include <string>

#include "core/config/register_config_types.h"
#include "core/services/assets_service_interface.h"
#include "core/services/core_service.h"
#include "core/services/data_service_interface.h"
#include "core/services/firebase_remote_config_handler.h"
#include "core/services/localization_service_interface.h"
#include "core/services/platform_service_interfaces.h"
#include "core/services/plugins_remote_config_handler.h"
#include "core/services/plugins_service_interface.h"
#include "core/services/remote_config_service_interface.h"
#include "core/services/scriptlet_host_service_interface.h"
#include "core/services/service_attributes.h"
#include "core/services/service_interfaces.h"
#include "core/services/state_service_interface.h"
#include "core/services/ui_service_interface.h"

namespace Mirvalen {

namespace {

// The module name given to the entries here, except the default remote-configuration handler and
// its node, which use "Mirvalen".
constexpr const char* Module = "Core";

// A type-keyed service interface: its implementation is named at "servicesFacade/servicesConfig/<key>".
template <typename I>
void Keyed(Reflection::TypeRegistry& registry, std::string fullName, const std::string& key, std::string defaultType,
           bool failCore)
{
    // The path is joined from a fixed prefix and the key: "storeServiceType" becomes
    // "servicesFacade/servicesConfig/storeServiceType". The initialization attribute is attached
    // even when failCore is false, unlike in Identifying.
    registry.Interface<I>(std::move(fullName), Module)
        .template Implements<ICoreService>()
        .Attribute(ServiceTypeKeyAttribute{"servicesFacade/servicesConfig/" + key, std::move(defaultType)})
        .Attribute(ServiceInitializationConfigurationAttribute{failCore});
}

// An interface by which a service without a type key is known.
template <typename I>
void Identifying(Reflection::TypeRegistry& registry, std::string fullName, bool failCore = false)
{
    // The builder is kept in a variable so that the optional attribute below lands on the same
    // interface.
    auto builder = registry.Interface<I>(std::move(fullName), Module);
    // The word template is required because the builder's type depends on I; without it the
    // compiler would read the angle bracket as a comparison.
    builder.template Implements<ICoreService>().Attribute(ServiceIdentifyingTypeAttribute{});
    // With failCore false the interface gets no initialization attribute at all, rather than one
    // holding false.
    if (failCore) builder.Attribute(ServiceInitializationConfigurationAttribute{true});
}

} // namespace

// Moving a line in here can change which of two equally placed services starts first, so add new
// interfaces with that in mind.
void RegisterServiceTypes(Reflection::TypeRegistry& registry)
{
    // The start-up reads its own nodes and creates the remote-configuration handler through these.
    RegisterConfigTypes(registry);
    // The default remote-configuration handler and its node, in the configuration's module, right after the handler
    // interface that RegisterConfigTypes registers last.
    using Initialization::PluginsRemoteConfigHandler;
    using Initialization::PluginsRemoteHandlerConfig;
    // The handler's Initialize reads its node through this entry. The field text is the property
    // name used in configuration documents, as in {"coreDiffKey": "DIFF"}, so it can't be renamed
    // freely.
    registry.Class<PluginsRemoteHandlerConfig>("Mirvalen.Initialization.PluginsRemoteHandlerConfig", "Mirvalen")
        .Base<ConfigNode>()
        .Field<&PluginsRemoteHandlerConfig::coreDiffKey>("coreDiffKey");
    // This full name is the text from which the start-up creates the handler, so changing it
    // breaks configurations that name it.
    registry.Class<PluginsRemoteConfigHandler>("Mirvalen.Initialization.PluginsRemoteConfigHandler", "Mirvalen")
        .Implements<Initialization::IRemoteConfigHandler>();

    registry.Interface<ICoreServiceBase>("Mirvalen.ICoreServiceBase", Module);
    // The contracts form a chain: an interface that implements IAsyncCoreService is thereby also
    // an ICoreService and an ICoreServiceBase, so the asynchronous ones need to state only the
    // nearest link.
    registry.Interface<ICoreService>("Mirvalen.ICoreService", Module).Implements<ICoreServiceBase>();
    registry.Interface<IAsyncCoreService>("Mirvalen.IAsyncCoreService", Module).Implements<ICoreService>();
    registry.Class<CoreService>("Mirvalen.CoreService", Module).Implements<ICoreService>();
    registry.Class<AsyncCoreService>("Mirvalen.AsyncCoreService", Module).Implements<IAsyncCoreService>();
    // Both handlers are registered under the same interface; the configured type name picks one,
    // not their order here.
    registry.Class<Firebase::FirebaseRemoteConfigHandler>("Mirvalen.Firebase.FirebaseRemoteConfigHandler", Module)
        .Implements<Initialization::IRemoteConfigHandler>();
    // The platform objects the wrappers find among the registered implementations.
    registry.Interface<Firebase::IRemoteConfigValues>("Mirvalen.Firebase.IRemoteConfigValues", Module);
    // FirebaseRemoteConfigWrapper looks this interface up before it searches for implementations.
    // Without this entry it would report that none was found, even with a concrete class
    // registered.
    registry.Interface<Firebase::IFirebaseRemoteConfig>("Mirvalen.Firebase.IFirebaseRemoteConfig", Module)
        .Implements<Firebase::IRemoteConfigValues>();
    registry.Interface<Firebase::IAnalytics>("Mirvalen.Firebase.IAnalytics", Module);
    // FirebaseWrapper depends on this entry in the same way.
    registry.Interface<Firebase::IFirebase>("Mirvalen.Firebase.IFirebase", Module).Implements<Firebase::IAnalytics>();

    // The type-keyed services, in the order whose ties the start order keeps.
    registry.Interface<IActivityService>("Mirvalen.IActivityService", Module)
        .Implements<IAsyncCoreService>()
        .Attribute(ServiceTypeKeyAttribute{"servicesFacade/servicesConfig/activityModuleType", "Mirvalen.ActivityService"})
        .Attribute(ServiceInitializationConfigurationAttribute{true});
    // This service and the plug-ins service are the two keyed ones that pass false for failCore.
    Keyed<IDateTimeProviderService>(registry, "Mirvalen.IDateTimeProviderService", "dateTimeServiceType", "", false);
    // The default type is given as text, so this module needs no header of the implementation, but
    // a misspelled name still compiles.
    Keyed<IStoreService>(registry, "Mirvalen.IStoreService", "storeServiceType", "Mirvalen.Store.ExternalStoreService",
                         true);
    Keyed<States::IStateService>(registry, "Mirvalen.States.IStateService", "stateServiceType",
                                 "Mirvalen.States.StateService", true);
    // This key ends in "ModuleType", like the activity service's, while the others end in
    // "ServiceType". Configuration documents depend on the exact text, so the keys must not be
    // made uniform.
    Keyed<UI::IUIService>(registry, "Mirvalen.UI.IUIService", "uiModuleType", "Mirvalen.UI.UIService", true);
    Keyed<Vantle::IScriptletHostService>(registry, "Mirvalen.Vantle.IScriptletHostService", "scriptletHostServiceType",
                                         "Mirvalen.Vantle.ScriptletHostService", true);
    Keyed<Logging::ILoggerConfiguratorService>(registry, "Mirvalen.Logging.ILoggerConfiguratorService",
                                               "loggerConfiguratorServiceType",
                                               "Mirvalen.FilteredLoggerConfigurator.LoggerConfiguratorService", true);
    // Written out instead of using Keyed, because Keyed states ICoreService and this interface
    // implements IAsyncCoreService. The path and attributes otherwise follow the same pattern.
    registry.Interface<Localization::ILocalizationService>("Mirvalen.Localization.ILocalizationService", Module)
        .Implements<IAsyncCoreService>()
        .Attribute(ServiceTypeKeyAttribute{"servicesFacade/servicesConfig/localizationServiceType",
                                           "Mirvalen.Localization.LocalizationService"})
        .Attribute(ServiceInitializationConfigurationAttribute{true});
    Keyed<Input::IInputService>(registry, "Mirvalen.Input.IInputService", "inputServiceType",
                                "Mirvalen.Input.InputService", true);
    Keyed<Audio::IAudioService>(registry, "Mirvalen.Audio.IAudioService", "audioServiceType",
                                "Mirvalen.Audio.AudioService", true);
    Keyed<Assets::IAssetsService>(registry, "Mirvalen.Assets.IAssetsService", "assetsServiceType",
                                  "Mirvalen.Assets.AssetsService", true);
    Keyed<Advertisements::IAdvertsService>(registry, "Mirvalen.Advertisements.IAdvertsService", "advertsServiceType",
                                           "Mirvalen.Advertisements.AdvertsService", true);
    // A run without this service has to remain possible: the default remote-configuration handler
    // tests Core::Plugins() for null at each step.
    Keyed<IPluginsService>(registry, "Mirvalen.IPluginsService", "pluginsServiceType",
                           "Mirvalen.TestPlugins.TestPluginsService", false);
    // Asynchronous like the localization service, hence the long form again.
    registry.Interface<Data::IDataService>("Mirvalen.Data.IDataService", Module)
        .Implements<IAsyncCoreService>()
        .Attribute(ServiceTypeKeyAttribute{"servicesFacade/servicesConfig/dataServiceType", "Mirvalen.Data.DataService"})
        .Attribute(ServiceInitializationConfigurationAttribute{true});

    // Older names of the host interface; a declaration naming one finds the host service.
    registry.Interface<Vantle::IScriptletHostModule>("Mirvalen.Vantle.IScriptletHostModule", Module)
        .Implements<Vantle::IScriptletHostService>()
        .Attribute(ObsoleteAttribute{"Use IScriptletHostService"});
    // Despite its name this is an interface, not the host class. It has no type key of its own and
    // leads to the host service only through Implements.
    registry.Interface<Vantle::ScriptletHost>("Mirvalen.Vantle.ScriptletHost", Module)
        .Implements<Vantle::IScriptletHostService>()
        .Attribute(ObsoleteAttribute{"Use IScriptletHostService"});
    registry.Interface<Logging::ILoggerConfiguratorModule>("Mirvalen.Logging.ILoggerConfiguratorModule", Module)
        .Implements<Logging::ILoggerConfiguratorService>()
        .Attribute(ObsoleteAttribute{"ILoggerConfiguratorModule is obsolete. Use ILoggerConfiguratorService instead."});

    // Older names of the activity and input interfaces.
    registry.Interface<IActivityModule>("Mirvalen.IActivityModule", Module)
        .Implements<IActivityService>()
        .Attribute(ObsoleteAttribute{"Use IActivityService"});
    registry.Interface<Input::IInputModule>("Mirvalen.Input.IInputModule", Module)
        .Implements<Input::IInputService>()
        .Attribute(ObsoleteAttribute{"Use IInputService"});

    // The identifying interfaces of the services without a type key.
    Identifying<Consent::IConsentService>(registry, "Mirvalen.Consent.IConsentService");
    Identifying<Social::IFacebookService>(registry, "Mirvalen.Social.IFacebookService");
    // Not to be confused with IAdvertsService above, which has a configuration key; this one is
    // known by its interface alone.
    Identifying<Advertisements::IAdvertisementsService>(registry, "Mirvalen.Advertisements.IAdvertisementsService");
    Identifying<Advertisements::IAdvertisingIdService>(registry, "Mirvalen.Advertisements.IAdvertisingIdService");
    Identifying<Application::IApplicationMetadataService>(registry,
                                                         "Mirvalen.Application.IApplicationMetadataService");
    // This interface and the next two pass true, so they alone among the identifying ones carry
    // the initialization attribute.
    Identifying<Firebase::IFirebaseService>(registry, "Mirvalen.Firebase.IFirebaseService", true);
    // This is the service, while IFirebaseRemoteConfig above is the platform object behind it;
    // that one has no service attribute.
    Identifying<Firebase::IFirebaseRemoteConfigService>(registry, "Mirvalen.Firebase.IFirebaseRemoteConfigService",
                                                        true);
    Identifying<Firebase::IFirebaseCrashlyticsService>(registry, "Mirvalen.Firebase.IFirebaseCrashlyticsService",
                                                       true);
    Identifying<Firebase::IFirebaseMessagingService>(registry, "Mirvalen.Firebase.IFirebaseMessagingService");
    Identifying<Firebase::IFirebaseInAppMessagingService>(registry,
                                                          "Mirvalen.Firebase.IFirebaseInAppMessagingService");
    Identifying<ICloudSaveService>(registry, "Mirvalen.ICloudSaveService");
    // Separate from the keyed IStoreService: no configuration path selects an implementation for
    // this interface.
    Identifying<Purchases::INativeStoreService>(registry, "Mirvalen.Purchases.INativeStoreService");
    Identifying<Purchases::IInAppPurchasesService>(registry, "Mirvalen.Purchases.IInAppPurchasesService");
}

} // namespace Mirvalen
