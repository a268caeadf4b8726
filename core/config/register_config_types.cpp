/*
 * Describes the configuration types to the type registry under fixed text names, so that other
 * code can create and fill them by name. Interfaces come first, then the node base classes, then
 * the concrete nodes that build on them. Each entry ties a C++ type or member pointer to a string,
 * and those strings are what stored configuration and patches refer to: renaming a C++ member is
 * harmless while its string stays, but changing a string cuts off data that uses it.
 */
#include "core/config/register_config_types.h"

#include "core/config/config_node.h"
#include "core/config/config_update_interfaces.h"
#include "core/config/diagnostics_config.h"
#include "core/config/remote_config_handler.h"
#include "core/config/serialized_config_node.h"
#include "core/config/services_facade_config_node.h"

namespace Mirvalen {

namespace {
// Shared by every registration below, so all these types are filed under one module name.
constexpr const char* Module = "Mirvalen";
}

void RegisterConfigTypes(Reflection::TypeRegistry& registry)
{
    // Both interfaces lived in the data namespace once; stored nodes and declarations may still name them so.
    registry.Interface<IExternalUpdateController>("Mirvalen.IExternalUpdateController", Module)
        .FormerlyKnownAs("Mirvalen.Data.IExternalUpdateController");
    registry.Interface<IExternalUpdateNotifier>("Mirvalen.IExternalUpdateNotifier", Module)
        .FormerlyKnownAs("Mirvalen.Data.IExternalUpdateNotifier");
    registry.Interface<IContainerUpdateWatcher>("Mirvalen.IContainerUpdateWatcher", Module);
    registry.Interface<IPropertyTreeUpdateWatcher>("Mirvalen.IPropertyTreeUpdateWatcher", Module);

    // ConfigNode is registered ahead of the classes below that name it as their base. Its two
    // interfaces are the ones a live patch deals with: one lets an object refuse external updates,
    // the other has it told after an update.
    registry.Class<ConfigNode>("Mirvalen.ConfigNode", Module)
        .Implements<IExternalUpdateController>()
        .Implements<IExternalUpdateNotifier>()
        .Field<&ConfigNode::useThisConfig>("useThisConfig")
        .Field<&ConfigNode::isUpToDateWithConfig>("isUpToDateWithConfig");
    // Registered with the same two interfaces but without fields of its own.
    registry.Class<JsonConfigNode>("Mirvalen.JsonConfigNode", Module)
        .Implements<IExternalUpdateController>()
        .Implements<IExternalUpdateNotifier>();
    registry.Interface<IVersionedConfigNode>("Mirvalen.IVersionedConfigNode", Module);
    registry.Class<ConfigNodeExtension>("Mirvalen.ConfigNodeExtension", Module);
    // Its generic data serves the JSON serializer, whose types a registry without them (the configuration's own
    // tests) lacks.
    if (registry.Find(typeid(Serialization::Json::IGenericDataProvider))) {
        // This entry is made only if the serializer's interface is already in the registry, so the
        // serializer's types must be registered before this function runs. Only the JSON text is a
        // registered field; the parsed tree and the dirty flag are not.
        registry.Class<SerializedConfigNode>("Mirvalen.SerializedConfigNode", Module)
            .Base<ConfigNode>()
            .Implements<Serialization::Json::IGenericDataProvider>()
            .Field<&SerializedConfigNode::serializedGenericData>("serializedGenericData");
    }

    registry.Class<DiagnosticsConfig>("Mirvalen.DiagnosticsConfig", Module)
        .Base<ConfigNode>()
        .Field<&DiagnosticsConfig::throwExceptions>("throwExceptions");

    using Initialization::ServicesConfig;
    using Initialization::ServicesFacadeConfigNode;
    // A plain struct without a base, registered before the node that holds it by value. Its field
    // names are also the last step of the paths used to read the service types, as in
    // "servicesFacade/servicesConfig/dataServiceType".
    registry.Class<ServicesConfig>("Mirvalen.Initialization.ServicesConfig", Module)
        .Field<&ServicesConfig::assetsServiceType>("assetsServiceType")
        .Field<&ServicesConfig::advertsServiceType>("advertsServiceType")
        .Field<&ServicesConfig::audioServiceType>("audioServiceType")
        .Field<&ServicesConfig::dataServiceType>("dataServiceType")
        .Field<&ServicesConfig::localizationServiceType>("localizationServiceType")
        .Field<&ServicesConfig::loggerConfiguratorServiceType>("loggerConfiguratorServiceType")
        .Field<&ServicesConfig::pluginsServiceType>("pluginsServiceType")
        .Field<&ServicesConfig::stateServiceType>("stateServiceType")
        .Field<&ServicesConfig::storeServiceType>("storeServiceType")
        .Field<&ServicesConfig::dateTimeServiceType>("dateTimeServiceType");
    // The handler is held as a type name and not as an object, so the configured text must equal a
    // registered name; the default is "Mirvalen.Initialization.PluginsRemoteConfigHandler".
    registry.Class<ServicesFacadeConfigNode>("Mirvalen.Initialization.ServicesFacadeConfigNode", Module)
        .Base<ConfigNode>()
        .Field<&ServicesFacadeConfigNode::initializeCoreAutomatically>("initializeCoreAutomatically")
        .Field<&ServicesFacadeConfigNode::remoteConfigHandlerTypeName>("remoteConfigHandlerTypeName")
        .Field<&ServicesFacadeConfigNode::waitForRemoteConfig>("waitForRemoteConfig")
        .Field<&ServicesFacadeConfigNode::servicesConfig>("servicesConfig")
        .Field<&ServicesFacadeConfigNode::ignoredInitializationFailureTypes>("ignoredInitializationFailureTypes");

    // The default handler and its node follow at once, from RegisterServiceTypes: the handler builds on the services.
    registry.Interface<Initialization::IRemoteConfigHandler>("Mirvalen.Initialization.IRemoteConfigHandler", Module);
}

} // namespace Mirvalen
