/*
 * Fills a type registry with what the data module configures, stores and creates by name.
 * RegisterDataTypes drives the helpers in a fixed order, from value types and configuration
 * records to the service and its commands. They share no state but the registry passed in, so what
 * the core and the earlier steps have added decides what a later step finds. Steps that build on
 * optional core types look these up first and leave their part out when the registry lacks them.
 * Former names are registered beside current ones, so that older stored data still resolves.
 */
#include "data/data_types.h"

#include "core/services/service_attributes.h"
#include "data/data_service.h"

#include <cstdint>
#include <string>

#include "core/content/content_types.h"
#include "core/events/event_method.h"
#include "core/json/serializer/json_attributes.h"
#include "data/data_commands.h"
#include "data/data_config_node.h"
#include "data/data_storage_types.h"
#include "data/property_data.h"
#include "data/save_request_batcher.h"
#include "data/serialization/binary_values.h"

namespace Mirvalen::Data {

using Reflection::TypeRegistry;

namespace {

// Works from the leaves up: the enums, then the records that hold them, and last DataConfigNode,
// the root that lists containers and profiles. The registered strings are independent of the C++
// names, so renaming a member in code leaves stored configuration readable, while changing a
// string breaks the match with whatever was written under it.
void RegisterConfigurationTypes(TypeRegistry& registry)
{
    const std::string module(DataModuleName);
    registry.Enum<SavingMode>("Mirvalen.Data.SavingMode", module)
        .Member("Minimal", SavingMode::Minimal)
        .Member("Aggresive", SavingMode::Aggresive)
        .Member("ManualOnly", SavingMode::ManualOnly);
    registry.Enum<SerializationFormat>("Mirvalen.Data.SerializationFormat", module)
        .Member("Binary", SerializationFormat::Binary)
        .Member("Json", SerializationFormat::Json);

    // The two type names are plain text here, for example "Mirvalen.Data.KeepboxDataProvider" as
    // the provider. They resolve only against names in the registry, which
    // RegisterDataStorageTypes adds for this module's own provider and formatters.
    registry.Class<DataContainerDefinition>("Mirvalen.Data.DataContainerDefinition", module)
        .Field<&DataContainerDefinition::providerTypeName>("providerTypeName")
        .Field<&DataContainerDefinition::formatterTypeName>("formatterTypeName")
        .Field<&DataContainerDefinition::serializationFormat>("serializationFormat")
        .Field<&DataContainerDefinition::enableProfileSupport>("enableProfileSupport");
    registry.Class<PropertyDefinition>("Mirvalen.Data.PropertyDefinition", module)
        .Field<&PropertyDefinition::key>("key")
        .Field<&PropertyDefinition::converters>("converters");
    registry.Class<GeneratedPropertyDefinition>("Mirvalen.Data.GeneratedPropertyDefinition", module)
        .Base<PropertyDefinition>();
    registry.Class<GeneratedPropertiesDefinition>("Mirvalen.Data.GeneratedPropertiesDefinition", module)
        .Field<&GeneratedPropertiesDefinition::generatorId>("generatorId")
        .Field<&GeneratedPropertiesDefinition::propertiesDefinitions>("propertiesDefinitions");

    using Container = DataContainerConfiguration;
    // A member added to the struct has to be listed here as well, or the registry knows nothing of
    // it. GeneratedDataContainerConfiguration below names this type as its base and lists only the
    // one field it adds.
    registry.Class<Container>("Mirvalen.Data.DataContainerConfiguration", module)
        .Field<&Container::key>("key")
        .Field<&Container::initializeAutomatically>("initializeAutomatically")
        .Field<&Container::uniqueDataIdentifier>("uniqueDataIdentifier")
        .Field<&Container::savingMode>("savingMode")
        .Field<&Container::enableSaveBatching>("enableSaveBatching")
        .Field<&Container::saveBatchingDuration>("saveBatchingDuration")
        .Field<&Container::serializeOnThread>("serializeOnThread")
        .Field<&Container::initializeConflictingContainers>("initializeConflictingContainers")
        .Field<&Container::propertiesDefinitions>("propertiesDefinitions")
        .Field<&Container::generatedPropertiesDefinitions>("generatedPropertiesDefinitions")
        .Field<&Container::dataContainerDefinitionHistory>("dataContainerDefinitionHistory");
    registry.Class<GeneratedDataContainerConfiguration>("Mirvalen.Data.GeneratedDataContainerConfiguration", module)
        .Base<Container>()
        .Field<&GeneratedDataContainerConfiguration::generatorId>("generatorId");
    registry.Class<ProfileDefinition>("Mirvalen.Data.ProfileDefinition", module)
        .Field<&ProfileDefinition::key>("key")
        .Field<&ProfileDefinition::uniqueIdentifier>("uniqueIdentifier");
    registry.Class<FormerTypeNameDefinition>("Mirvalen.Data.FormerTypeNameDefinition", module)
        .Field<&FormerTypeNameDefinition::typeName>("typeName")
        .Field<&FormerTypeNameDefinition::formerTypeName>("formerTypeName");

    // The node's former namespace: stored nodes of that type still load as the data configuration.
    auto node = registry.Class<DataConfigNode>("Mirvalen.Data.DataConfigNode", module);
    // As a configuration node it takes live patches; registries without the core's types (the storage types' own
    // tests) know it as a plain object.
    if (registry.Find(typeid(ConfigNode))) node.Base<ConfigNode>().Implements<IVersionedConfigNode>();
    // This chain runs whether or not the base was attached above, so the former name and the
    // fields are known in both kinds of registry.
    node.FormerlyKnownAs("Mirvalen.Data.Config.DataConfigNode")
        .Field<&DataConfigNode::version>("version")
        .Field<&DataConfigNode::allowClear>("allowClear")
        .Field<&DataConfigNode::defaultDataContainerKey>("defaultDataContainerKey")
        .Field<&DataConfigNode::defaultLocalDataContainerKey>("defaultLocalDataContainerKey")
        .Field<&DataConfigNode::defaultCloudDataContainerKey>("defaultCloudDataContainerKey")
        .Field<&DataConfigNode::dataContainers>("dataContainers")
        .Field<&DataConfigNode::generatedDataContainers>("generatedDataContainers")
        .Field<&DataConfigNode::internalDataContainer>("internalDataContainer")
        .Field<&DataConfigNode::reinitializeCoreOnProfileSwitch>("reinitializeCoreOnProfileSwitch")
        .Field<&DataConfigNode::profiles>("profiles")
        .Field<&DataConfigNode::saveAllDataOnDeinitialization>("saveAllDataOnDeinitialization")
        .Field<&DataConfigNode::formerTypeNameDefinitions>("formerTypeNameDefinitions")
        .Field<&DataConfigNode::saveRequestBatcherTypeName>("saveRequestBatcherTypeName");
}

// The value types a data property may hold without further registration.
void RegisterValueHolders(TypeRegistry& registry)
{
    // Each call first goes through EnsureSmartPropertyDefinition. The first one adds the open
    // holder type if it is absent, and the later ones find it and only add their own instance. A
    // value type belongs in this list once; a module that needs another type calls the same
    // template itself after RegisterDataTypes.
    RegisterSmartPropertyType<bool>(registry);
    RegisterSmartPropertyType<std::int32_t>(registry);
    RegisterSmartPropertyType<std::uint32_t>(registry);
    RegisterSmartPropertyType<std::int64_t>(registry);
    RegisterSmartPropertyType<float>(registry);
    RegisterSmartPropertyType<double>(registry);
    RegisterSmartPropertyType<std::string>(registry);
}

// Two of the members cannot be named by a member pointer from here, so PropertyDataFields supplies
// access to them and SerializeFieldAttribute marks them for serialization. Both former names carry
// a module after the comma and must stay whole, since they have to match stored text exactly.
void RegisterPropertyRecord(TypeRegistry& registry)
{
    using ::Mirvalen::Serialization::Json::DontSerializeToJsonAttribute;
    // The binary form keeps all five members in this order; the JSON form only "property" and "version", because
    // the key and the container keys come from the container itself there.
    registry.Class<PropertyData>("Mirvalen.Data.PropertyData", std::string(DataModuleName))
        .FormerlyKnownAs("Mirvalen.Data.PropertyData, Data")
        .FormerlyKnownAs("Mirvalen.Data.PropertyData, GameScripts")
        .Field<&PropertyData::Key>("Key", DontSerializeToJsonAttribute{})
        .Field<&PropertyData::RequestDataContainerKey>("RequestDataContainerKey", DontSerializeToJsonAttribute{})
        .Field<&PropertyData::LoadingDataContainerKey>("LoadingDataContainerKey", DontSerializeToJsonAttribute{})
        .NonPublicField<PropertyDataFields::Property>("property", Reflection::SerializeFieldAttribute{})
        .NonPublicField<PropertyDataFields::Version>("version", Reflection::SerializeFieldAttribute{});
}

// The configured default names the batcher without its namespace.
void RegisterSaveRequestBatchers(TypeRegistry& registry)
{
    const std::string module(DataModuleName);
    registry.Class<SaveRequestBatcher>("Mirvalen.Data.SaveRequestBatcher", module);
    // FormerlyKnownAs serves as a short alias here: "TaskSaveRequestBatcher" and
    // "Mirvalen.Data.TaskSaveRequestBatcher" lead to the same type. The base class above has no
    // such alias and is found by its full name only.
    registry.Class<TaskSaveRequestBatcher>("Mirvalen.Data.TaskSaveRequestBatcher", module)
        .Base<SaveRequestBatcher>()
        .FormerlyKnownAs("TaskSaveRequestBatcher");
    registry.Class<StepletSaveRequestBatcher>("Mirvalen.Data.StepletSaveRequestBatcher", module)
        .Base<SaveRequestBatcher>()
        .FormerlyKnownAs("StepletSaveRequestBatcher");
}

// Needs the core's service types; a registry without them (the storage types' own tests) takes the rest only.
void RegisterDataService(TypeRegistry& registry)
{
    // Both types are needed, because the registration below names one as its base and the other as
    // its interface. If either is absent, the function returns without an error and
    // RegisterDataTypes carries on.
    if (!registry.Find(typeid(AsyncCoreService)) || !registry.Find(typeid(IDataService))) return;
    // The attributes name other services by string, which the compiler cannot check. When one of
    // those services is renamed, its entry here has to follow.
    registry.Class<DataService>("Mirvalen.Data.DataService", std::string(DataModuleName))
        .Base<AsyncCoreService>()
        .Implements<IDataService>()
        .FormerlyKnownAs("Mirvalen.Data.Data")
        .Attribute(RequiredServicesAttribute{{"Mirvalen.Vantle.IScriptletHostService"}})
        .Attribute(InitializeAfterServicesAttribute{{"Mirvalen.Logging.ILoggerConfiguratorService", "Mirvalen.ICloudSaveService"}});
}

// The commands for content-bound events, when the event types are there (the data service's own tests run without
// them).
void RegisterDataCommands(TypeRegistry& registry)
{
    // Both parameter components below name this type as their base, so the components and the
    // methods are registered together or not at all.
    if (!registry.Find(typeid(Events::EventParameterComponent))) return;
    const std::string Module(DataModuleName);
    Content::RegisterComponent<SetStringPropertyParam>(registry, "Mirvalen.Data.SetStringPropertyParam", Module)
        .Base<Events::EventParameterComponent>()
        .Field<&SetStringPropertyParam::propertyKey>("propertyKey")
        .Field<&SetStringPropertyParam::propertyValue>("propertyValue");
    Content::RegisterComponent<SetBoolPropertyParam>(registry, "Mirvalen.Data.SetBoolPropertyParam", Module)
        .Base<Events::EventParameterComponent>()
        .Field<&SetBoolPropertyParam::propertyKey>("propertyKey")
        .Field<&SetBoolPropertyParam::propertyValue>("propertyValue");
    // The method strings are what content refers to. Renaming a C++ method is harmless as long as
    // its string stays the same.
    Events::RegisterEventMethods<DataCommands>(registry, "Mirvalen.Data.DataCommands", Module)
        .Method<&DataCommands::SetStringProperty>("SetStringProperty")
        .Method<&DataCommands::SetBoolProperty>("SetBoolProperty");
}

} // namespace

// Checks the interface and the open definition separately, so a registry that has only one of them
// receives just the other. That makes repeated calls harmless, and RegisterSmartPropertyType
// relies on it by calling this for every value type.
const Reflection::TypeInfo* EnsureSmartPropertyDefinition(TypeRegistry& registry)
{
    // Stored data written by earlier builds names the holder by its former modules and the untyped view by its
    // former namespace.
    if (!registry.Find(typeid(ISmartProperty)))
        registry.Interface<ISmartProperty>("Mirvalen.ISmartProperty", "Core").FormerlyKnownAs("Mirvalen.Data.ISmartProperty");
    // The lookup goes by name because an open template has no C++ type of its own:
    // SmartProperty<bool> has a typeid, SmartProperty does not.
    if (const Reflection::TypeInfo* found = registry.Find(SmartPropertyTypeName)) return found;
    // The holder goes into module "Core", not DataModuleName, and the former names lack the "`1"
    // that the current name ends with.
    return registry.GenericDefinition(std::string(SmartPropertyTypeName), "Core",
                                      {"Mirvalen.SmartProperty, GameScripts", "Mirvalen.SmartProperty, Core"});
}

// Call this after the core's registration and once per registry, since registering a value holder
// a second time is an error. The steps are not freely interchangeable: value types come before the
// records that may hold them.
void RegisterDataTypes(TypeRegistry& registry)
{
    // The binary format's own value types first: the containers' records may hold them.
    Serialization::RegisterBinaryValueTypes(registry);
    RegisterConfigurationTypes(registry);
    RegisterValueHolders(registry);
    RegisterPropertyRecord(registry);
    RegisterSaveRequestBatchers(registry);
    RegisterDataStorageTypes(registry);
    // This step and the next test for core types and skip silently when they are missing. If the
    // core registered its types only after this call, the service and the commands would stay
    // unregistered with no error to show it.
    RegisterDataService(registry);
    RegisterDataCommands(registry);
}

} // namespace Mirvalen::Data
